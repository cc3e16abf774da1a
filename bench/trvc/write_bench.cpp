// Laying out a whole map file from objects in memory, the last phase of the
// compiler: a synthetic map of the size of a small country's extract (about
// 30 000 objects on three levels, labels in two scripts, some of them shared,
// roads with nodes and turn restrictions).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "map/writer/map_writer.h"

namespace {

using namespace tarvo::map::writer;

// The name depends on i alone, so passing the same i again yields an equal string; that is how
// callers get shared labels. The prefix follows i % 3 and the letters after it follow i % 2, so
// one name can mix scripts. For i = 3 the index 3 % 9 / 3 picks the second Cyrillic prefix, n is
// 4, and the Latin letter "e" follows.
std::u16string street_name(int i) {
    static const std::u16string latin[] = {u"Carrer ", u"Avinguda ", u"Rue ", u"Placa "};
    static const std::u16string cyrillic[] = {u"улица ", u"проспект ", u"переулок "};
    std::u16string name = i % 3 == 0 ? cyrillic[i % 9 / 3] : latin[i % 4];
    // Writes n in base 7, lowest digit first, one letter a digit. n runs from 1 to 500, so there
    // are one to four letters: i = 499 gives n = 500, digits 3, 1, 3, 1, and "dbdb".
    for (int n = i % 500 + 1; n > 0; n /= 7) {
        name += static_cast<char16_t>((i % 2 == 0 ? u'а' : u'a') + n % 7);
    }
    return name;
}

// Fills every level with the same 12 by 12 grid, at 20, 50 and 80 objects a cell, 21,600 in all.
// Nothing is random, so each run measures the same map. Roads go only on the finest level; the
// coarser ones get plain polylines in their place.
MapWriter synthetic_map() {
    MapWriter writer({u"Bench", u"© OpenStreetMap", "OSM", 2020, 1, 1});
    const int bits[] = {20, 23, 26};
    constexpr int k_grid = 12;                // subdivisions per side and level
    constexpr std::int32_t k_cell = 1 << 17;  // map units per subdivision side
    std::uint32_t nodes = 0;
    std::vector<ObjectRef> roads;
    for (int l = 0; l < 3; ++l) {
        const std::uint32_t level = writer.add_level(bits[l]);
        const bool finest = l == 2;
        const int per_cell = 20 + 30 * l;
        for (int cy = 0; cy < k_grid; ++cy) {
            for (int cx = 0; cx < k_grid; ++cx) {
                const std::uint32_t sub = writer.add_subdivision(level);
                const std::int32_t x0 = cx * k_cell;
                const std::int32_t y0 = cy * k_cell;
                for (int k = 0; k < per_cell; ++k) {
                    // Unique within a level but starting again at 0 on the next, so names recur
                    // across levels.
                    const int i = (cy * k_grid + cx) * per_cell + k;
                    const std::int32_t x = x0 + (i * 7919) % k_cell;
                    // Both multipliers are odd and k_cell is a power of two, so the offsets
                    // scatter over the cell without repeating early: i = 2 gives 15838 and 78386.
                    // The largest i is 11519, whose product here is about 1.21 billion and fits an
                    // int; raising the grid or the per-cell count much further would overflow it.
                    const std::int32_t y = y0 + (i * 104729) % k_cell;
                    std::vector<MapPoint> line;
                    for (int v = 0; v < 4 + i % 9; ++v) {
                        // A zigzag of 4 to 12 points. x grows at every step, so neighbouring
                        // points never coincide, and a line can run up to 5489 units past its
                        // start, even over the cell's edge.
                        line.push_back({x + v * (300 + i % 200), y + (v % 3) * (200 + i % 150)});
                    }
                    // On the finest level, 80 objects split into 20 polygons, 20 points and 40
                    // roads.
                    switch (k % 4) {
                        case 0:
                            writer.add_polygon(level, sub,
                                               static_cast<std::uint16_t>(0x01 + i % 20),
                                               i % 5 == 0 ? street_name(i) : u"",
                                               {{x, y},
                                                {x + 900, y},
                                                {x + 900, y + 700},
                                                {x + 300, y + 1100},
                                                {x, y + 600}});
                            break;
                        case 1:
                            writer.add_point(level, sub,
                                             static_cast<std::uint16_t>(0x2A00 + i % 40),
                                             street_name(i / 2), {x, y});
                            break;
                        default:
                            if (finest) {
                                RoadData road{i % 6 == 0 ? k_one_way : std::uint16_t{0}, {}};
                                // One slot per point of the line, so this has to come before the
                                // line is moved away. Only the two ends get real nodes; with at
                                // least four points they are different slots. Road number r
                                // therefore owns nodes 2r and 2r + 1, which the restrictions below
                                // rely on.
                                road.nodes.assign(line.size(), k_no_node);
                                road.nodes.front() = nodes++;
                                road.nodes.back() = nodes++;
                                roads.push_back(writer.add_road(
                                    level, sub, static_cast<std::uint16_t>(0x01 + i % 12),
                                    street_name(i % 700), std::move(line), std::move(road)));
                            } else {
                                writer.add_polyline(level, sub,
                                                    static_cast<std::uint16_t>(0x01 + i % 12),
                                                    street_name(i % 700), std::move(line));
                            }
                            break;
                    }
                }
            }
        }
    }
    writer.set_road_node_count(nodes);
    // With 40 roads in each finest cell, this adds one restriction per cell, 144 in all. For r =
    // 40 it names nodes 80 and 81 of that road, node 82 of the next, and both roads. Testing r + 1
    // keeps the second road in range and also copes with an empty list.
    for (std::size_t r = 0; r + 1 < roads.size(); r += 40) {
        writer.add_restriction({static_cast<std::uint32_t>(2 * r),
                                static_cast<std::uint32_t>(2 * r + 1),
                                static_cast<std::uint32_t>(2 * r + 2), roads[r], roads[r + 1]});
    }
    return writer;
}

void BM_WriteMap(benchmark::State& state) {
    // Built once, outside the loop, so only the layout is timed; every iteration writes from the
    // same unchanged objects.
    const MapWriter writer = synthetic_map();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const WriteResult result = writer.write();
        if (!result.ok) {
            state.SkipWithError(result.error.c_str());
            return;
        }
        bytes = result.bytes.size();
        benchmark::DoNotOptimize(result.bytes.data());
    }
    state.counters["objects"] = static_cast<double>(writer.object_count());
    state.counters["output_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteMap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
