#pragma once

// trvtool render: draws a map into a PNG with the program's own rendering
// and prints the median render time as JSON.

namespace tarvo::trvtool {

// argv[1] is "render".
int render_command(int argc, char** argv);

}  // namespace tarvo::trvtool
