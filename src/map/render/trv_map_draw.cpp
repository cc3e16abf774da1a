/*
 * Paints one level of a map, polygons first, then lines, then points, so that later kinds lie over
 * earlier ones. draw_trv_map picks the level and hands it to a MapDrawer, which walks the
 * subdivisions and their objects, drops what is out of view or too small, and projects and paints
 * the rest. Labels and point symbols go to the collector on the way. The collector also brings in
 * the transform, styles and label options, so its view must be set first.
 */
#include "map/render/trv_map_draw.h"

#include <string>
#include <vector>

#include "map/catalogue/label_styles.h"
#include "map/catalogue/map_drawing_objects.h"
#include "map/catalogue/type_lookup.h"
#include "map/label.h"
#include "map/object_walk.h"
#include "map/render/label_collector.h"
#include "map/subdivision_walk.h"
#include "map/trv_map.h"
#include "map/view_transform.h"
#include "map/zoom_table.h"
#include "platform/draw/draw_context.h"
#include "platform/file_mapping.h"

namespace tarvo::map {

namespace {

constexpr ObjectKind k_drawing_order[] = {ObjectKind::polygon, ObjectKind::polyline,
                                          ObjectKind::point};
// Objects smaller than this both ways are not drawn; labels need more room.
constexpr int k_min_object_pixels = 2;
// A shape of 5 by 5 pixels is painted but gets no label; one of 30 by 3 may get one, as a single
// long side is enough.
constexpr int k_min_label_pixels = 10;

// Serves one draw call and holds references to its arguments, so it must not outlive them. The
// constructor dereferences the transform and styles pointers, which draw_trv_map has checked for
// null.
class MapDrawer {
  public:
    MapDrawer(TrvMap& map, platform::DrawContext& dc, const MapRect& view, LabelCollector& labels)
        : map_(map),
          dc_(dc),
          view_(view),
          labels_(labels),
          transform_(*labels.view.transform),
          styles_(*labels.view.styles) {}

    void draw(const MapLevel& level) {
        for (ObjectKind kind : k_drawing_order) {
            if (kind == ObjectKind::polygon) {
                // draw_shape selects only a brush for polygons, so this one selection leaves the
                // areas without an outline.
                dc_.select_pen(platform::null_pen());
            }
            // Each kind needs a fresh walk over all subdivisions; drawing them one by one with all
            // kinds would let a neighbour's polygon cover lines already painted.
            SubdivisionWalk subdivisions(map_, level);
            while (const auto sub = subdivisions.next()) {
                if (sub->bounds(level).meets(view_)) {
                    draw_subdivision(level, *sub, kind);
                }
            }
            // The loop ends the same way at the last subdivision and on damage, so the two are
            // told apart here.
            if (subdivisions.damaged()) {
                throw platform::DamagedData();
            }
        }
    }

  private:
    void draw_subdivision(const MapLevel& level, const Subdivision& sub, ObjectKind kind) {
        ObjectWalk walk(map_, level, sub, kind);
        for (;;) {
            switch (walk.next()) {
                case WalkStep::object:
                    draw_object(walk.object());
                    break;
                case WalkStep::damaged:
                    throw platform::DamagedData();
                case WalkStep::end:
                // A failed label ends this kind in this subdivision without an exception, and
                // drawing goes on with the next subdivision.
                case WalkStep::label_failed:
                    return;
            }
        }
    }

    void draw_object(const MapObject& object) {
        if (object.kind == ObjectKind::point) {
            draw_point(object);
        } else if (object.vertices.size() >= 2) {
            draw_shape(object);
        }
    }

    // The label's text for this view and whether it is a road shield.
    LabelText label_text(const MapObject& object) {
        // The buffer is shared by all objects and callers test it for empty, so without clearing
        // an unlabelled object would show the previous one's text.
        text_.clear();
        if (object.label.empty()) {
            return {};
        }
        return convert_label(object.kind, object.type, map_.heights_in_feet(),
                             labels_.view.label_options, object.label, text_);
    }

    static std::int32_t record_offset(const MapObject& object) {
        return object.label_offset == k_no_label ? k_no_label_text
                                                 : static_cast<std::int32_t>(object.label_offset);
    }

    void draw_point(const MapObject& object) {
        const MapPoint at = object.vertices.front();
        if (!view_.contains(at)) {
            return;
        }
        const ScreenPoint p = transform_.map_to_screen(at);
        const platform::Image* icon = styles_.icon(point_icon(object.type));
        label_text(object);
        // A symbol or a text alone is enough to place a point.
        if (text_.empty() && icon == nullptr) {
            return;
        }
        const LabelStyleId style = point_label_style(object.type);
        const TextStyle text_style{&styles_.label_font(style),
                                   platform_colour(label_style(style).colour)};
        place_point(labels_, map_, dc_, object.type, text_, record_offset(object), p.x, p.y,
                    object.type, text_style, icon);
    }

    void draw_shape(const MapObject& object) {
        // The bounds are in map units, so an object can be rejected before any vertex is
        // projected.
        MapRect bounds;
        for (const MapPoint& v : object.vertices) {
            extend(bounds, v);
        }
        if (!bounds.meets(view_) ||
            !transform_.big_enough(bounds, k_min_object_pixels, k_min_object_pixels)) {
            return;
        }
        const bool polygon = object.kind == ObjectKind::polygon;
        // Returning here also drops the label of a hidden polygon.
        if (polygon && polygon_hidden(object.type, map_.source_is_garmin())) {
            return;
        }
        // Fills points_ for the painting and screen_ for the label placement below.
        project(object);
        if (polygon) {
            dc_.select_brush(styles_.fill_brush(object.type));
            dc_.polygon(points_);
        } else if (const platform::Pen* pen = styles_.pen(object.type)) {
            dc_.select_pen(*pen);
            dc_.polyline(points_);
            if (const platform::Pen* overlay = styles_.overlay_pen(object.type)) {
                dc_.select_pen(*overlay);
                dc_.polyline(points_);
            }
        }
        if (object.label.empty() ||
            !transform_.big_enough(bounds, k_min_label_pixels, k_min_label_pixels)) {
            return;
        }
        const LabelText label = label_text(object);
        // A stored label that is not empty may still convert to no text for this view.
        if (text_.empty()) {
            return;
        }
        if (polygon) {
            const LabelStyleId style = polygon_label_style(object.type);
            const TextStyle text_style{&styles_.label_font(style),
                                       platform_colour(label_style(style).colour)};
            place_area_label(labels_, map_, object.type, text_, record_offset(object), screen_,
                             bounds, text_style, dc_);
        } else {
            place_line_label(labels_, map_, object.type, label.shield != 0, text_,
                             record_offset(object), screen_, bounds,
                             line_label_style(line_label_style_of(object.type)), dc_);
        }
    }

    // Writes the same pixels in two types, one for label placement and one for the context.
    // Resizing keeps the capacity, so the buffers stop allocating once they have held the largest
    // object.
    void project(const MapObject& object) {
        screen_.resize(object.vertices.size());
        points_.resize(object.vertices.size());
        for (std::size_t i = 0; i < object.vertices.size(); ++i) {
            screen_[i] = transform_.map_to_screen(object.vertices[i]);
            points_[i] = {screen_[i].x, screen_[i].y};
        }
    }

    TrvMap& map_;
    platform::DrawContext& dc_;
    const MapRect& view_;
    LabelCollector& labels_;
    const ViewTransform& transform_;
    MapDrawingObjects& styles_;
    // These two buffers belong to the map and the collector and keep their capacity between
    // renders. Initialisers run in declaration order, so map_ and labels_ must stay above them.
    std::vector<ScreenPoint>& screen_ = map_.screen_buffer();
    std::vector<platform::Point>& points_ = labels_.scratch_points;
    std::u16string text_;
};

}  // namespace

// The zoom step and detail become a number of level bits, from which the map chooses among its own
// levels.
std::size_t draw_level(const TrvMap& map, int zoom_step, int map_detail) {
    return map.choose_level(required_level_bits(zoom_step, map_detail));
}

void draw_trv_map(TrvMap& map, platform::DrawContext& dc, const MapRect& view,
                  LabelCollector& labels) {
    // A map without levels draws nothing, whereas a chosen level that cannot be had counts as
    // damage below.
    if (labels.view.transform == nullptr || labels.view.styles == nullptr ||
        map.level_count() == 0) {
        return;
    }
    const ViewTransform& transform = *labels.view.transform;
    // Taken from the transform again, so that the option fits the view being drawn whatever the
    // caller stored; the elevation unit stays as set.
    labels.view.label_options.detailed_view = transform.detailed_view();
    const auto level = map.level(draw_level(map, transform.zoom(), labels.view.map_detail));
    if (!level) {
        throw platform::DamagedData();
    }
    MapDrawer(map, dc, view, labels).draw(*level);
}

}  // namespace tarvo::map
