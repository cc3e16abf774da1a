// The atlas over arbitrary index bytes: opening reads the header and every
// record, and the member choice walks them all for a few views and scales.
// Nothing may read outside the bytes; no member file is ever opened here.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "map/atlas/atlas_map.h"
#include "map/open_map.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvo;
    atlas::register_atlas_format();
    if (const auto index = atlas::IndexView::read(platform::ByteView(data, size))) {
        for (std::size_t i = 0; i < index->count() && i < 4096; ++i) {
            const atlas::IndexRecord record = index->record(i);
            static_cast<void>(atlas::is_plain_member_name(record.name));
        }
    }
    map::MapFilePtr file = map::open_map_bytes(
        u"/atlas/Index.tidx",
        map::MapStorage::from_bytes(std::vector<std::uint8_t>(data, data + size)));
    if (auto* atlas = dynamic_cast<atlas::Atlas*>(file.get())) {
        const map::MapRect bounds = atlas->get_bounds();
        const map::MapRect views[] = {
            bounds, {0, 0, 1000, 1000}, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}};
        for (const map::MapRect& view : views) {
            for (int bits : {11, 20, 24, 29}) {
                atlas->choose_members(view, bits);
            }
        }
        static_cast<void>(atlas->get_path());
    }
    return 0;
}
