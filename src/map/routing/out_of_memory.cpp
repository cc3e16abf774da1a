#include "map/routing/out_of_memory.h"

#include "platform/user_messages.h"

namespace tarvo::map::routing {

void show_out_of_memory() {
    // The system's text, not one of the program's string table: the shell
    // showed it itself. The same words as the application's own
    // out-of-memory box, which core code cannot call directly.
    platform::show_message(platform::MessageKind::error,
                           u"There is not enough memory to complete this operation. Close some "
                           u"programs and try again.");
}

}  // namespace tarvo::map::routing
