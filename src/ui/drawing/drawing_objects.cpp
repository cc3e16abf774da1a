/*
 * Holds one shared set of fonts, pens and brushes and fills it from three tables. Each table row
 * pairs a member pointer with the values for that object, so the create function is three plain
 * loops. Users read the set through drawing_objects, which gives empty defaults before creation
 * and after release.
 */
#include "ui/drawing/drawing_objects.h"

#include "platform/draw/colour.h"

namespace tarvo::ui {

namespace {

using platform::rgb;

DrawingObjects& shared_objects() {
    // Made on first use and never moved, so a reference from drawing_objects stays valid while
    // create and release change the contents behind it.
    static DrawingObjects objects;
    return objects;
}

platform::Font tahoma(int height) {
    platform::Font font;
    font.face = u"Tahoma";
    font.height = height;
    return font;
}

// A font added to DrawingObjects needs a row in k_fonts too, else it keeps its empty default.
struct FontRow {
    platform::Font DrawingObjects::*font;
    int height;  // cell height at 96 dpi
};

constexpr FontRow k_fonts[] = {
    {&DrawingObjects::font_12, 12},
    {&DrawingObjects::font_13, 13},
    {&DrawingObjects::font_14, 14},
    {&DrawingObjects::font_22, 22},
};

struct PenRow {
    platform::Pen DrawingObjects::*pen;
    platform::Colour colour;
    int width;       // on a 96-dpi screen
    int wide_width;  // when the horizontal scale factor is not 1
};

constexpr PenRow k_pens[] = {
    {&DrawingObjects::pen_white_wide, rgb(255, 255, 255), 3, 4},
    {&DrawingObjects::pen_white, rgb(255, 255, 255), 1, 2},
    {&DrawingObjects::pen_black, rgb(0, 0, 0), 1, 2},
    {&DrawingObjects::pen_grey, rgb(128, 128, 128), 1, 2},
    {&DrawingObjects::pen_blue, rgb(0, 0, 255), 1, 2},
};

struct BrushRow {
    platform::Brush DrawingObjects::*brush;
    platform::Colour colour;
};

constexpr BrushRow k_brushes[] = {
    {&DrawingObjects::brush_black, rgb(0, 0, 0)},
    {&DrawingObjects::brush_maroon, rgb(128, 0, 0)},
    {&DrawingObjects::brush_dark_green, rgb(0, 128, 0)},
    {&DrawingObjects::brush_olive, rgb(128, 128, 0)},
    {&DrawingObjects::brush_navy, rgb(0, 0, 128)},
    {&DrawingObjects::brush_purple, rgb(128, 0, 128)},
    {&DrawingObjects::brush_teal, rgb(0, 128, 128)},
    {&DrawingObjects::brush_dark_grey, rgb(96, 96, 96)},
    {&DrawingObjects::brush_silver, rgb(192, 192, 192)},
    {&DrawingObjects::brush_red, rgb(255, 0, 0)},
    {&DrawingObjects::brush_green, rgb(0, 255, 0)},
    {&DrawingObjects::brush_yellow, rgb(255, 255, 0)},
    {&DrawingObjects::brush_blue, rgb(0, 0, 255)},
    {&DrawingObjects::brush_magenta, rgb(255, 0, 255)},
    {&DrawingObjects::brush_cyan, rgb(0, 255, 255)},
    {&DrawingObjects::brush_white, rgb(255, 255, 255)},
};

}  // namespace

void create_drawing_objects(const ScreenMetrics& metrics) {
    DrawingObjects& objects = shared_objects();
    for (const FontRow& row : k_fonts) {
        // Height 12 becomes 24 when scale_y is 2.
        objects.*row.font = tahoma(row.height * metrics.scale_y);
    }
    for (const PenRow& row : k_pens) {
        // Pen widths are looked up, not multiplied: at a factor of 2 the widest pen goes from 3 to
        // 4 pixels, not 6. Any factor other than 1 takes the second width.
        const int width = metrics.scale_x == 1 ? row.width : row.wide_width;
        objects.*row.pen = platform::solid_pen(width, row.colour);
    }
    for (const BrushRow& row : k_brushes) {
        objects.*row.brush = platform::solid_brush(row.colour);
    }
}

void release_drawing_objects() {
    // Assigning a fresh record keeps the static object itself usable, so the set can be created
    // again afterwards.
    shared_objects() = DrawingObjects{};
}

const DrawingObjects& drawing_objects() {
    return shared_objects();
}

}  // namespace tarvo::ui
