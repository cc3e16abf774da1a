#pragma once

// The registered map formats. Map files are opened by content: each format's
// detector is asked in list order whether the mapped bytes belong to it.
// Formats register at static initialisation by pushing their record at the
// head of the list, so the list runs in reverse registration order; the own
// format always registers first, whatever order the program's parts start in.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "map/map_file.h"

namespace tarvo::map {

struct MapFormat {
    MapFormat* next = nullptr;
    std::uint32_t name_text = 0;       // string-table id of the name in the open dialog; 0 = none
    const char16_t* filter = nullptr;  // "*.trv", or none
    const char16_t* extension = nullptr;  // "trv", or none
    bool hidden = false;                  // takes no part in the open dialog
    MapFilePtr (*factory)(std::u16string_view path, MapStorage storage) = nullptr;
    bool (*detector)(platform::ByteView bytes, std::size_t size) = nullptr;
};

// Pushes `format` (a static record) at the head of the list.
void register_map_format(MapFormat& format);

// The head of the list.
const MapFormat* first_map_format();

inline constexpr std::uint32_t k_text_own_format = 2273;

}  // namespace tarvo::map
