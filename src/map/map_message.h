#pragma once

// Texts written onto the map image (a file that has gone away, a damaged
// map). The map page installs the writer; without one the text is shown in
// an error message box.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/format.h"
#include "platform/resources/strings.h"

namespace tarvo::map {

inline constexpr std::size_t k_map_message_capacity = 520;

using MapMessageWriter = std::function<void(std::u16string_view text)>;

// Installs a writer; returns the previous one so tests can restore it.
MapMessageWriter set_map_message_writer(MapMessageWriter writer);

void write_map_message(std::u16string_view text);

// Loads the text by id, formats it with the arguments (at most 520
// characters each way) and writes it onto the map.
template <typename... Args>
void show_map_message(std::uint32_t text_id, const Args&... args) {
    std::u16string format_text = platform::load_string(text_id);
    if (format_text.size() > k_map_message_capacity) {
        format_text.resize(k_map_message_capacity);
    }
    write_map_message(platform::format_cut(k_map_message_capacity, format_text, args...));
}

}  // namespace tarvo::map
