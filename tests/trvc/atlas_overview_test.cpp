// An atlas that trvc writes shows roads and places at every zoom step, from
// the widest to the closest: the overview member at the wide steps, where
// the tiles are too detailed, the tiles at the close ones, never both.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "map/atlas/atlas_indexer.h"
#include "map/atlas/atlas_map.h"
#include "map/open_map.h"
#include "map/render/render_fixture.h"
#include "map/zoom_table.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "trvc/atlas_build.h"

namespace tarvo::trvc {
namespace {

using platform::DrawOp;

// A country of 24 by 6 degrees, wide enough for the widest zoom step, which
// leaves out members narrower than a third of the view: a motorway across
// it with cities along the way, and a village with its streets and houses.
SourceData country() {
    SourceData data;
    Feature motorway;
    motorway.geometry = Geometry::line;
    motorway.type = 0x01;
    motorway.coarsest_bits = 16;
    motorway.road = true;
    motorway.way_id = 1;
    for (int i = 0; i <= 240; ++i) {
        motorway.points.push_back({degrees_to_map_units(i * 0.1), degrees_to_map_units(45.0)});
        motorway.nodes.push_back(100 + i);
    }
    data.features.push_back(motorway);
    for (int i = 0; i <= 24; i += 4) {
        Feature city;
        city.type = 0x0600;
        city.coarsest_bits = 16;
        city.label = u"City " + platform::from_utf8(std::to_string(i));
        city.points = {{degrees_to_map_units(i + 0.001), degrees_to_map_units(45.0)}};
        data.features.push_back(city);
    }
    Feature village;
    village.type = 0x0E00;
    village.coarsest_bits = 20;
    village.label = u"Village";
    village.points = {{degrees_to_map_units(12.01), degrees_to_map_units(45.01)}};
    data.features.push_back(village);
    Feature street;
    street.geometry = Geometry::line;
    street.type = 0x06;
    street.coarsest_bits = 22;
    street.road = true;
    street.way_id = 2;
    street.points = {{degrees_to_map_units(12.0), degrees_to_map_units(45.0)},
                     {degrees_to_map_units(12.0), degrees_to_map_units(45.02)}};
    street.nodes = {220, 1000};
    data.features.push_back(street);
    return data;
}

class AtlasOverviewTest : public map::testing::RenderTest {
  protected:
    void SetUp() override {
        atlas::register_atlas_format();
        folder_ = std::filesystem::path(home_.path()) / "Country";
        AtlasOptions options;
        options.threads = 2;
        const AtlasResult result = build_atlas(country(), {}, folder_.string(), options, {});
        ASSERT_TRUE(result.ok) << result.error;
        ASSERT_TRUE(result.overview);
        map::MapFilePtr file = map::open_map_file(
            atlas::index_path(platform::from_utf8(folder_.string())), map::Reporting::off);
        atlas_.reset(dynamic_cast<atlas::Atlas*>(file.release()));
        ASSERT_TRUE(atlas_);
    }

    std::set<std::u16string> open_members() const {
        std::set<std::u16string> names;
        for (const atlas::AtlasEntry& e : atlas_->cache()) {
            if (e.map) {
                names.emplace(platform::path_file_name(e.map->path()));
            }
        }
        return names;
    }

    std::filesystem::path folder_;
    std::unique_ptr<atlas::Atlas> atlas_;
};

TEST_F(AtlasOverviewTest, RoadsAndPlacesAtEveryZoomStep) {
    // City 12 on the motorway, in the middle of the country.
    transform_.set_centre(degrees_to_map_units(12.001), degrees_to_map_units(45.0));
    for (int zoom = 0; zoom < map::k_zoom_step_count; ++zoom) {
        SCOPED_TRACE("zoom step " + std::to_string(zoom));
        transform_.set_zoom(zoom);
        transform_.update_anchor(false);
        render(atlas_.get());
        EXPECT_FALSE(calls(DrawOp::polyline).empty()) << "no road";
        bool city = false;
        for (const platform::DrawCall& call : label_texts()) {
            city = city || call.text.starts_with(u"City");
        }
        EXPECT_TRUE(city) << "no place";
        const std::set<std::u16string> members = open_members();
        const bool wide = map::required_level_bits(zoom, 0) < 20;
        EXPECT_EQ(members.count(u"overview.trv") != 0, wide);
        EXPECT_EQ(members.size() - members.count(u"overview.trv") != 0, !wide)
            << "the overview and tiles together";
    }
}

}  // namespace
}  // namespace tarvo::trvc
