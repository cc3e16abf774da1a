// trvtool-render: the drawing half of trvtool, a program of its own so that
// the commands that draw nothing start without Qt. trvtool runs it for
// "trvtool render ..." with the same arguments, "render" first.

#include "trvtool/render_command.h"

int main(int argc, char** argv) {
    return tarvo::trvtool::render_command(argc, argv);  // it starts Qt with argv
}
