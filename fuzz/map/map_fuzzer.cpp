// Opens any bytes as a map of the own format and walks every object of
// every level, decoding labels along the way, both as drawing does and as
// routing does. The length field is made to match so that most inputs get
// past detection.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "map/label.h"
#include "map/object_walk.h"
#include "map/subdivision_walk.h"
#include "map/trv_map.h"
#include "map/turn_restriction.h"

namespace {

using namespace tarvo::map;

constexpr ObjectKind k_kinds[] = {ObjectKind::polygon, ObjectKind::polyline, ObjectKind::point};

// Visits level, subdivision, kind and object in turn, reusing one text buffer for all labels.
void walk(TrvMap& map, LabelSymbols symbols) {
    std::u16string text;
    // The count comes from the input, so the cap bounds the time one input can take.
    const std::uint32_t levels = map.level_count() < 64 ? map.level_count() : 64;
    for (std::uint32_t li = 0; li < levels; ++li) {
        const auto level = map.level(li);
        if (!level) {
            return;
        }
        SubdivisionWalk subdivisions(map, *level);
        while (const auto sub = subdivisions.next()) {
            (void)sub->bounds(*level);
            for (const ObjectKind kind : k_kinds) {
                ObjectWalk objects(map, *level, *sub, kind, symbols);
                // Any step other than an object ends this kind only; the walk goes on with the
                // next one.
                while (objects.next() == WalkStep::object) {
                    const MapObject& o = objects.object();
                    for (const bool detailed : {true, false}) {
                        convert_label(kind, o.type, map.heights_in_feet(),
                                      {detailed, ElevationUnit::feet}, o.label, text);
                    }
                    // Converts the label again, this time starting from its offset instead of the
                    // label the walk delivered.
                    if (o.label_offset != k_no_label) {
                        map.get_label_text(kind, o.type, o.label_offset, {}, text);
                    }
                }
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The input is const and the length field gets patched, so the work is done on a copy.
    std::vector<std::uint8_t> bytes(data, data + size);
    (void)TrvMap::detect(tarvo::platform::ByteView(bytes.data(), bytes.size()), bytes.size());
    if (bytes.size() >= 12) {
        const auto n = static_cast<std::uint32_t>(bytes.size());
        // Stores the size in bytes 8 to 11, lowest byte first: 300 becomes 2C 01 00 00. The
        // detection above has already seen the bytes unpatched, so a mismatched length is tried
        // too.
        for (int i = 0; i < 4; ++i) {
            bytes[8 + i] = static_cast<std::uint8_t>(n >> (8 * i));
        }
    }
    // Inputs that still fail here, such as those under 12 bytes that were never patched, stop
    // before a map is made.
    if (!TrvMap::detect(tarvo::platform::ByteView(bytes.data(), bytes.size()), bytes.size())) {
        return 0;
    }
    TrvMap map(u"fuzz.trv", MapStorage::from_bytes(std::move(bytes)));
    if (!map.open()) {
        return 0;
    }
    (void)map.get_info();
    // Two full passes over the same open map, so the second also runs on whatever state the first
    // left in it.
    walk(map, LabelSymbols::wanted);
    walk(map, LabelSymbols::skipped);
    (void)read_turn_restrictions(map);
    return 0;
}
