#pragma once

// The system's own out-of-memory message, shown when an operation could not
// get the memory it needs.

namespace tarvo::map::routing {

void show_out_of_memory();

}  // namespace tarvo::map::routing
