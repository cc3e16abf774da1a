/*
 * Writes small maps in memory, renders them into a recording context and picks out the recorded
 * calls for the tests to check. The constructor fixes page size, zoom and centre first, because
 * shapes are given in page pixels and converted to map units through that same transform. A test
 * that changes the zoom between make_map and render therefore finds its shapes at other pixels.
 */
#include "map/render/render_fixture.h"

#include <cmath>

#include "map/open_map.h"
#include "ui/drawing/screen_metrics.h"

namespace tarvo::map::testing {

RenderTest::RenderTest() : transform_(1) {
    ui::ScreenMetrics metrics;
    metrics.width = k_page_width;
    metrics.height = k_page_height;
    // The shared objects must exist before the next line, which hands ui::drawing_objects() to the
    // map's own set.
    ui::create_drawing_objects(metrics);
    styles_ = std::make_unique<MapDrawingObjects>(ui::drawing_objects(), 1, 1);
    transform_.set_page_size(k_page_width, k_page_height);
    transform_.set_zoom(6);
    transform_.set_centre(k_centre_x, k_centre_y);
    transform_.update_anchor(false);
}

RenderTest::~RenderTest() {
    ui::release_drawing_objects();
}

// Unlike y, x carries the factor 255 / k(), so equal pixel distances can give different map
// distances on the two axes.
std::int32_t RenderTest::map_dx(double pixels) const {
    return static_cast<std::int32_t>(std::lround(pixels * transform_.s0() * 255.0 /
                                                 (double{1} * transform_.s1() * transform_.k())));
}

std::int32_t RenderTest::map_dy(double pixels) const {
    return static_cast<std::int32_t>(std::lround(pixels * transform_.s0() / transform_.s1()));
}

writer::MapPoint RenderTest::at_pixel(double x, double y) const {
    // Pixel y grows downwards and map y upwards, hence the minus: at_pixel(0, 10) lies map_dy(10)
    // units below k_centre_y.
    return {k_centre_x + map_dx(x), k_centre_y - map_dy(y)};
}

MapFilePtr RenderTest::make_map(const std::vector<Shape>& shapes, const std::string& source,
                                int bits) const {
    writer::MapInfo info;
    info.title = u"test";
    info.source = source;
    writer::MapWriter w(info);
    const std::uint32_t level = w.add_level(bits);
    const std::uint32_t sub = w.add_subdivision(level);
    for (const Shape& s : shapes) {
        writer::MapObject o;
        o.kind = s.kind;
        o.type = s.type;
        o.label = s.label;
        for (const auto& [x, y] : s.pixels) {
            o.vertices.push_back(at_pixel(x, y));
        }
        w.add_object(level, sub, o);
    }
    writer::WriteResult written = w.write();
    // ASSERT_TRUE cannot be used in a function that returns a value, so after a failed write the
    // test goes on to open whatever bytes there are.
    EXPECT_TRUE(written.ok) << written.error;
    return open_bytes(std::move(written.bytes));
}

MapFilePtr RenderTest::open_bytes(std::vector<std::uint8_t> bytes) const {
    return open_map_bytes(u"test.trv", MapStorage::from_bytes(std::move(bytes)));
}

RenderOutcome RenderTest::render(MapFile* map) {
    // Drops the calls of the previous render, so calls() sees the latest one only. Other fields
    // that a test set in request_ stay in force.
    dc_.clear();
    request_.map = map;
    return render_map(dc_, labels_, transform_, *styles_, request_);
}

std::vector<platform::DrawCall> RenderTest::calls(platform::DrawOp op) const {
    std::vector<platform::DrawCall> found;
    for (const platform::DrawCall& call : dc_.calls()) {
        if (call.op == op) {
            found.push_back(call);
        }
    }
    return found;
}

std::vector<platform::DrawCall> RenderTest::label_texts() const {
    std::vector<platform::DrawCall> found;
    for (const platform::DrawCall& call : calls(platform::DrawOp::draw_text)) {
        // White alone marks the halo, so a label whose own colour is white would be left out too.
        if (call.text_colour != platform::rgb(255, 255, 255)) {
            found.push_back(call);
        }
    }
    return found;
}

}  // namespace tarvo::map::testing
