/*
 * Hands the out-of-memory message over to the platform layer's own function.
 */
#include "map/routing/out_of_memory.h"

#include "platform/user_messages.h"

namespace tarvo::map::routing {

void show_out_of_memory() {
    platform::show_out_of_memory();
}

}  // namespace tarvo::map::routing
