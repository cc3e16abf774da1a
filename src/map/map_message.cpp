#include "map/map_message.h"

#include <utility>

#include "platform/user_messages.h"

namespace tarvo::map {

namespace {

// The map page's writer: state of the window thread only.
MapMessageWriter& current_writer() {
    static MapMessageWriter writer;
    return writer;
}

}  // namespace

MapMessageWriter set_map_message_writer(MapMessageWriter writer) {
    return std::exchange(current_writer(), std::move(writer));
}

void write_map_message(std::u16string_view text) {
    const MapMessageWriter& writer = current_writer();
    if (writer) {
        writer(text);
    } else {
        platform::show_message(platform::MessageKind::error, text);
    }
}

}  // namespace tarvo::map
