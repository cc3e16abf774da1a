#pragma once

// The gauges a new installation shows, and what "Изначальный набор" puts
// back: the 32 slots of the gauges page (by slot index, so row by row the
// first two columns alternate) and the 8 slots of the strip over the map.

#include <array>
#include <string_view>

namespace tarvo::gauges {

// "Вы действительно хотите вернуться к изначальному набору датчиков?"
inline constexpr int k_text_ask_default_gauges = 2143;

inline constexpr std::array<std::u16string_view, 32> k_default_page_gauges = {
    // Columns 1 and 2, rows 1 … 8: slots 0 … 15.
    u"speed", u"", u"", u"", u"", u"", u"hdop", u"elev",       //
    u"time", u"power", u"y", u"x", u"", u"", u"azimuth", u"",  //
    // Column 3, rows 1 … 8: slots 16 … 23.
    u"", u"", u"vspeed", u"", u"vdop", u"satellites", u"geoid", u"",
    // Column 4: slots 24 … 31.
    u"", u"", u"", u"", u"", u"", u"", u""};

inline constexpr std::array<std::u16string_view, 8> k_default_map_gauges = {
    u"speed", u"azimuth", u"satellites", u"", u"", u"", u"", u""};

}  // namespace tarvo::gauges
