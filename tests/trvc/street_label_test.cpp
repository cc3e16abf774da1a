// Maps compiled from real extracts, drawn as a user sees them: a named
// street that crosses a close view is named in it.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "map/catalogue/map_drawing_objects.h"
#include "map/map_storage.h"
#include "map/open_map.h"
#include "map/render/render_map_image.h"
#include "map/view_transform.h"
#include "platform/draw/image.h"
#include "platform/draw/qt_draw_context.h"
#include "platform/draw/recording_draw_context.h"
#include "platform/text.h"
#include "support/temp_folder.h"
#include "trvc/map_compiler.h"
#include "trvc/osm_reader.h"
#include "ui/drawing/drawing_objects.h"
#include "ui/drawing/screen_metrics.h"

namespace tarvo::trvc {
namespace {

constexpr int k_width = 480;
constexpr int k_height = 640;
constexpr int k_views = 80;

// The text a detailed view shows: the overview markers read as spaces.
std::u16string detailed_text(std::u16string label) {
    for (char16_t& c : label) {
        if (c == 0x1E || c == 0x1F) {
            c = u' ';
        }
    }
    return label;
}

struct Extract {
    const char* name;
    const char* path;
};

class StreetNames : public ::testing::TestWithParam<Extract> {
  protected:
    StreetNames() : transform_(1) {
        ui::ScreenMetrics metrics;
        metrics.width = k_width;
        metrics.height = k_height;
        ui::create_drawing_objects(metrics);
        styles_ = std::make_unique<map::MapDrawingObjects>(ui::drawing_objects(), 1, 1);
        transform_.set_page_size(k_width, k_height);
    }
    ~StreetNames() override { ui::release_drawing_objects(); }

    // The texts drawn with their anchor on the page, in a view of `step`
    // centred on `centre`.
    std::vector<std::u16string> texts_in_view(map::MapFile& map, MapPoint centre, int step) {
        transform_.set_zoom(step);
        transform_.set_centre(centre.x, centre.y);
        transform_.update_anchor(false);
        platform::Image image(k_width, k_height);
        platform::QtDrawContext qt(image);
        platform::RecordingDrawContext dc(&qt);
        map::RenderRequest request;
        request.map = &map;
        EXPECT_EQ(map::render_map(dc, labels_, transform_, *styles_, request),
                  map::RenderOutcome::drawn);
        std::vector<std::u16string> texts;
        for (const platform::DrawCall& call : dc.calls()) {
            if (call.op == platform::DrawOp::draw_text && call.rect.left >= 0 &&
                call.rect.left < k_width && call.rect.top >= 0 && call.rect.top < k_height) {
                texts.push_back(call.text);
            }
        }
        return texts;
    }

    test::TempHome home_;
    map::ViewTransform transform_;
    std::unique_ptr<map::MapDrawingObjects> styles_;
    map::LabelCollector labels_;
};

TEST_P(StreetNames, ANamedStreetAcrossACloseViewIsNamedInIt) {
    SourceData data;
    std::string error;
    ASSERT_TRUE(read_osm(GetParam().path, data, error, {})) << error;
    CompileResult compiled = compile_map(data, CompileOptions{}, {});
    ASSERT_TRUE(compiled.ok) << compiled.error;
    const map::MapFilePtr map =
        map::open_map_bytes(u"streets.trv", map::MapStorage::from_bytes(std::move(compiled.bytes)));
    ASSERT_NE(map, nullptr);

    std::vector<const Feature*> streets;
    for (const Feature& f : data.features) {
        if (f.road && !f.label.empty()) {
            streets.push_back(&f);
        }
    }
    ASSERT_FALSE(streets.empty());
    // Views centred on a point of a named street, half way along one of its
    // segments.
    std::mt19937 random(20200719);
    struct View {
        MapPoint centre;
        std::u16string name;
    };
    std::vector<View> views;
    for (int i = 0; i < k_views; ++i) {
        const Feature& f = *streets[random() % streets.size()];
        const std::size_t s = random() % (f.points.size() - 1);
        const MapPoint a = f.points[s];
        const MapPoint b = f.points[s + 1];
        views.push_back({{static_cast<std::int32_t>((std::int64_t{a.x} + b.x) / 2),
                          static_cast<std::int32_t>((std::int64_t{a.y} + b.y) / 2)},
                         detailed_text(f.label)});
    }
    // The closest steps, where a street's stretch between two junctions can
    // be wider than the view. A street too short on screen for its name (a
    // small roundabout, a stub between two junctions) stays unnamed.
    for (int step = 0; step <= 3; ++step) {
        int named = 0;
        std::string missed;
        for (const View& v : views) {
            const std::vector<std::u16string> texts = texts_in_view(*map, v.centre, step);
            if (std::find(texts.begin(), texts.end(), v.name) != texts.end()) {
                ++named;
            } else {
                missed += " «" + platform::to_utf8(v.name) + "»";
            }
        }
        EXPECT_GE(named, k_views * 85 / 100) << "step " << step << ", unnamed:" << missed;
    }
}

INSTANTIATE_TEST_SUITE_P(
    RealExtracts, StreetNames,
    ::testing::Values(Extract{"moscow_center", TARVO_TEST_DATA "/osm/moscow-center-2020.osm.pbf"},
                      Extract{"monaco", TARVO_TEST_DATA "/routing/monaco-2020.osm.pbf"}),
    [](const ::testing::TestParamInfo<Extract>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvo::trvc
