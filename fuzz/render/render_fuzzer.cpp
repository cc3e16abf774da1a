// Draws any bytes as a map of the own format: the level walk, culling,
// projection, label placement on the grids and the drawing of the labels,
// through the recording context. Damage must end in platform::DamagedData
// (what the rendering guard turns into the message on the map); anything
// else, and any read past the end, is a finding. The guard itself is left
// out so that the sanitizers see every fault.

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "support/fuzz_home.h"
#include "map/catalogue/map_drawing_objects.h"
#include "map/open_map.h"
#include "map/render/label_collector.h"
#include "map/render/render_map_image.h"
#include "map/view_transform.h"
#include "platform/draw/recording_draw_context.h"
#include "platform/file_mapping.h"
#include "ui/drawing/drawing_objects.h"

namespace {

using namespace tarvo;

struct Setting {
    std::unique_ptr<QGuiApplication> application;
    std::unique_ptr<map::MapDrawingObjects> styles;
};

Setting& setting() {
    static Setting s;
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string& home = tarvo::fuzz::make_fuzz_home("tarvo-fuzz");
    // Without a runtime folder Qt makes "runtime-<user>" in /tmp and leaves it.
    setenv("XDG_RUNTIME_DIR", home.c_str(), 0);
    setting().application = std::make_unique<QGuiApplication>(*argc, *argv);
    ui::create_drawing_objects();
    setting().styles = std::make_unique<map::MapDrawingObjects>(ui::drawing_objects(), 1, 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    if (bytes.size() >= 12) {
        const auto n = static_cast<std::uint32_t>(bytes.size());
        for (int i = 0; i < 4; ++i) {
            bytes[8 + i] = static_cast<std::uint8_t>(n >> (8 * i));
        }
    }
    map::MapFilePtr file =
        map::open_map_bytes(u"fuzz.trv", map::MapStorage::from_bytes(std::move(bytes)));
    if (!file) {
        return 0;
    }
    const map::MapRect b = file->get_bounds();
    map::ViewTransform transform(1);
    transform.set_page_size(240, 320);
    transform.set_centre(static_cast<std::int32_t>((std::int64_t{b.west} + b.east) / 2),
                         static_cast<std::int32_t>((std::int64_t{b.south} + b.north) / 2));
    transform.update_anchor(false);
    map::LabelCollector labels(240, 320);
    labels.view.transform = &transform;
    labels.view.styles = setting().styles.get();
    labels.view.shield_font = &ui::drawing_objects().font_12;
    for (const int zoom : {2, 9, 14}) {
        transform.set_zoom(zoom);
        platform::RecordingDrawContext dc;
        labels.reset(240, 320);
        labels.view.label_options.detailed_view = transform.detailed_view();
        try {
            map::draw_map(*file, dc, transform.view_bounds(), labels);
            map::draw_labels(labels, dc);
        } catch (const platform::DamagedData&) {
            // The rendering guard's case: text 2007 on the map.
        }
    }
    return 0;
}
