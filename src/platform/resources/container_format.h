#pragma once

// The layout of a resource container, shared by the build-time compiler that
// writes it and the reader that loads it. All numbers are little-endian.
//
//   header     "TRES", u16 version, u16 language id, u32 entry count,
//              u32 total size (the container's own length)
//   directory  entry count × { u16 kind, u16 zero, u32 id, u32 offset, u32 size },
//              sorted by kind, then id, without duplicates
//   payloads   each entry's bytes at its offset, inside the container
//
// Payloads by kind (text = u16 length, then that many UTF-16 code units):
//   string     the text's UTF-16 code units, nothing else
//   menu       item list = u16 count, then per item u16 flags, u16 command,
//              text, and for a popup its own item list
//   dialog     u32 style, u32 extended style, i16 x, y, cx, cy, text caption,
//              u16 font size, text font face, u16 item count, then per item
//              text class, text title, u16 id, u32 style, u32 extended style,
//              i16 x, y, cx, cy
//   menu bar   u16 menu id, u16 button count, then per button u16 command,
//              i16 image, u8 state, u8 style, u16 caption text id,
//              u16 popup index
//   bitmap,    the image file's bytes (PNG), taken as they are
//   icon

#include <cstddef>
#include <cstdint>

namespace tarvo::platform::resources {

inline constexpr char k_container_magic[4] = {'T', 'R', 'E', 'S'};
inline constexpr std::uint16_t k_container_version = 1;
inline constexpr std::size_t k_header_size = 16;
inline constexpr std::size_t k_entry_size = 16;

// Popups nest no deeper than this; a deeper menu is damaged data.
inline constexpr int k_max_menu_depth = 8;

enum class ResourceKind : std::uint16_t {
    string = 1,
    menu = 2,
    dialog = 3,
    menu_bar = 4,
    bitmap = 5,
    icon = 6,
};

namespace menu_flags {
inline constexpr std::uint16_t popup = 0x0001;
inline constexpr std::uint16_t separator = 0x0002;
inline constexpr std::uint16_t grayed = 0x0004;
inline constexpr std::uint16_t checked = 0x0008;
inline constexpr std::uint16_t known = popup | separator | grayed | checked;
}  // namespace menu_flags

}  // namespace tarvo::platform::resources
