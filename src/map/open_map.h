#pragma once

// Opening map files by content through the format list, with the messages a
// user sees when that fails.

#include <cstdint>
#include <memory>
#include <string_view>

#include "map/map_file.h"
#include "map/map_file_proxy.h"

namespace tarvo::map {

inline constexpr std::uint32_t k_text_cannot_open = 2001;
inline constexpr std::uint32_t k_text_cannot_read = 2002;
// "Fault while reading the map (the file may be damaged):\n\n%s", here with
// the path of a map file cut short while it was open.
inline constexpr std::uint32_t k_text_map_damaged = 2007;
inline constexpr std::uint32_t k_text_unsupported = 2129;

enum class Reporting { off, on };

// The map in the file at `path`, of the first format whose detector accepts
// its bytes; null when the file cannot be opened or read (texts 2001, 2002),
// when no format accepts it (2129), or when the format's open fails (no
// message). Messages only with Reporting::on.
MapFilePtr open_map_file(std::u16string_view path, Reporting reporting);

// The same bytes already in memory (tools, tests); no messages.
MapFilePtr open_map_bytes(std::u16string_view path, MapStorage storage);

// open_map_file wrapped in a proxy that reopens the file when it returns.
std::unique_ptr<MapFileProxy> open_map(std::u16string_view path, Reporting reporting);

}  // namespace tarvo::map
