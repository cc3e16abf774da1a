// Opens any bytes as a map of the own format and routes across it, with a
// graph built for the call and over a kept network: the road walk, the
// nearest-road trackers and the segment grid, the turn-restriction list and
// the second decoding of the roads on the way must all stay inside the file. The length
// field is made to match so that most inputs get past detection.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "map/routing/network_search.h"
#include "map/routing/road_network.h"
#include "map/routing/route_search.h"
#include "map/trv_map.h"
#include "platform/user_messages.h"

namespace {

using namespace tarvo::map;

// Fuzzing runs in a small address space: the graph gets a modest budget.
constexpr std::size_t k_memory_limit = std::size_t{64} << 20;

MapPoint inside(const MapRect& r, std::uint8_t at) {
    if (r.is_empty()) {
        return {};
    }
    const double f = at / 255.0;
    return {static_cast<std::int32_t>(r.west + f * (static_cast<double>(r.east) - r.west)),
            static_cast<std::int32_t>(r.north - f * (static_cast<double>(r.north) - r.south))};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        tarvo::platform::set_message_handler(
            [](tarvo::platform::MessageKind, std::u16string_view) { return false; });
        return true;
    }();
    (void)quiet;
    std::vector<std::uint8_t> bytes(data, data + size);
    if (bytes.size() >= 12) {
        const auto n = static_cast<std::uint32_t>(bytes.size());
        for (int i = 0; i < 4; ++i) {
            bytes[8 + i] = static_cast<std::uint8_t>(n >> (8 * i));
        }
    }
    const std::uint8_t from_at = size > 0 ? data[size - 1] : 0;
    const std::uint8_t to_at = size > 1 ? data[size - 2] : 255;
    if (!TrvMap::detect(tarvo::platform::ByteView(bytes.data(), bytes.size()), bytes.size())) {
        return 0;
    }
    TrvMap map(u"fuzz.trv", MapStorage::from_bytes(std::move(bytes)));
    if (!map.open()) {
        return 0;
    }
    const MapRect bounds = map.get_bounds();
    routing::RouteSearch search(map, k_memory_limit);
    std::vector<MapPoint> route;
    if (search.build(inside(bounds, from_at), inside(bounds, to_at)) ==
            routing::RouteStatus::found &&
        search.search() == routing::RouteStatus::found) {
        search.trace(route);
    }
    // The network a map keeps: read once, then two routes over it, the
    // second meeting the state the first left.
    routing::RoadNetwork network(k_memory_limit);
    if (network.build(map) == routing::RouteStatus::found) {
        routing::NetworkSearch kept(network, k_memory_limit);
        route.clear();
        kept.find(map, inside(bounds, from_at), inside(bounds, to_at), route);
        route.clear();
        kept.find(map, inside(bounds, to_at), inside(bounds, from_at), route);
    }
    return 0;
}
