#pragma once

// The texts of the receiver notification: its title (also the icon's tool
// tip) and the bubble's body. The string table holds the body as a small
// HTML page with a "close" link for the handheld's shell; a desktop bubble
// shows plain text and closes by itself, so the link is left out there.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvo::gps::tray {

inline constexpr std::uint32_t k_body_text_id = 2137;
inline constexpr std::uint32_t k_title_text_id = 2138;
inline constexpr std::size_t k_body_capacity = 256;
inline constexpr std::size_t k_title_capacity = 64;

// String 2138 cut to its capacity.
std::u16string notification_title();
// String 2137 cut to its capacity, as the HTML it is.
std::u16string notification_body_html();

// The words of an HTML body: tags dropped, line breaks kept, links left out
// with their text, the common entities decoded, surrounding blanks trimmed.
std::u16string plain_bubble_text(std::u16string_view html);

}  // namespace tarvo::gps::tray
