#include "map/routing/out_of_memory.h"

#include "platform/user_messages.h"

namespace tarvo::map::routing {

void show_out_of_memory() {
    // The shell supplies this text itself rather than the program's string
    // table, in the device's language.
    platform::show_message(platform::MessageKind::error,
                           u"Недостаточно памяти. Закройте другие программы и повторите попытку.");
}

}  // namespace tarvo::map::routing
