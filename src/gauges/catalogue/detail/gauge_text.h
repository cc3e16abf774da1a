#pragma once

// Texts handed out by get_text fit a buffer of `capacity` characters with its
// terminator, as the cells' fixed buffers always had them.

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvo::gauges::detail {

inline void put_text(std::u16string& out, std::u16string_view text, std::size_t capacity) {
    const std::size_t room = capacity == 0 ? 0 : capacity - 1;
    out.assign(text.substr(0, room));
}

}  // namespace tarvo::gauges::detail
