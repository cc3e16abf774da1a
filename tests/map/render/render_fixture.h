#pragma once

// What the rendering tests share: a private settings home, the shared and
// the map's drawing objects at scale 1, a view on a 240 x 320 page and small
// maps written in code.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "map/catalogue/map_drawing_objects.h"
#include "map/map_file.h"
#include "map/render/label_collector.h"
#include "map/render/render_map_image.h"
#include "map/view_transform.h"
#include "map/writer/map_writer.h"
#include "platform/draw/recording_draw_context.h"
#include "support/temp_folder.h"
#include "ui/drawing/drawing_objects.h"

namespace tarvo::map::testing {

inline constexpr int k_page_width = 240;
inline constexpr int k_page_height = 320;
// Central Moscow, in map units.
inline constexpr std::int32_t k_centre_x = 224400000;
inline constexpr std::int32_t k_centre_y = 332600000;

// One object of a test map, at pixel offsets from the page centre (y down).
struct Shape {
    writer::ObjectKind kind = writer::ObjectKind::polyline;
    std::uint16_t type = 0;
    std::u16string label;
    std::vector<std::pair<double, double>> pixels;
};

class RenderTest : public ::testing::Test {
  protected:
    RenderTest();
    ~RenderTest() override;

    // Map units of `pixels` on the page at the current zoom.
    std::int32_t map_dx(double pixels) const;
    std::int32_t map_dy(double pixels) const;
    writer::MapPoint at_pixel(double x, double y) const;

    // A map of one level with one subdivision holding the shapes.
    MapFilePtr make_map(const std::vector<Shape>& shapes, const std::string& source = {},
                        int bits = 30) const;
    MapFilePtr open_bytes(std::vector<std::uint8_t> bytes) const;

    RenderOutcome render(MapFile* map);
    // The drawing calls of one kind.
    std::vector<platform::DrawCall> calls(platform::DrawOp op) const;
    // The texts drawn in their own colour: a halo draws a text in white
    // first, four times.
    std::vector<platform::DrawCall> label_texts() const;

    test::TempHome home_;
    ViewTransform transform_;
    std::unique_ptr<MapDrawingObjects> styles_;
    LabelCollector labels_;
    platform::RecordingDrawContext dc_;
    RenderRequest request_;
};

}  // namespace tarvo::map::testing
