/*
 * Gathers the texts and symbols of a render as records and paints them in one pass at the end. A
 * reset sets the page size and the caller fills in the view; the place functions then take page
 * coordinates, turn candidates down or append them, and draw_labels walks the list. The grids hold
 * indexes into that list, so both are emptied together. A point that loses its room is switched
 * off or stripped of its text but stays in the list, which keeps later indexes valid. Measured
 * text sizes and symbol boxes outlive a reset.
 */
#include "map/render/label_collector.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <string>

#include "map/catalogue/map_drawing_objects.h"
#include "map/view_transform.h"
#include "platform/draw/draw_context.h"
#include "ui/drawing/drawing_helpers.h"
#include "ui/drawing/drawing_objects.h"
#include "util/numeric.h"

namespace tarvo::map {

namespace {

constexpr std::size_t k_reserved_records = 1024;
// Needed only for an empty list without capacity, where doubling zero would gain nothing.
constexpr std::size_t k_first_growth = 10;
// Enough for every label of a few screens; beyond it the cache starts over.
constexpr std::size_t k_max_cached_extents = 8192;

// The share of the text height by which a directed label moves off the
// line, so that it straddles it rather than sits on it.
constexpr double k_directed_offset = 0.6;

// The record a grid cell names; none for an empty cell, or for one taken by
// a record that could not be added.
LabelRecord* record_at(std::vector<LabelRecord>& records, int index) {
    // While place_point runs, cells already carry the index of a record not yet appended, so an
    // index equal to the list's size has to be accepted here.
    if (index < 0 || static_cast<std::size_t>(index) >= records.size()) {
        return nullptr;
    }
    return &records[static_cast<std::size_t>(index)];
}

// The smaller value is the stronger one and a tie counts as not weaker, so of two points with
// priority 5 the one placed first keeps its room.
bool enabled_and_not_weaker(std::vector<LabelRecord>& records, int index, std::uint16_t priority) {
    const LabelRecord* r = record_at(records, index);
    return r != nullptr && r->enabled && r->priority <= priority;
}

// Positions are kept in 16 bits. One far off the page stays far off it
// rather than wrapping around onto it.
std::int16_t to_short(std::int64_t value) {
    // 40000 becomes 32767, where a plain cast would give -25536.
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, INT16_MIN, INT16_MAX));
}

// The two roundings of the line-label origin: half down and half up.
int round_down_half(double v) {
    // 2.5 gives -floor(-2.0) = 2, and -2.5 gives -floor(3.0) = -3.
    return -util::floor_to_int(0.5 - v);
}
int round_up_half(double v) {
    // 2.5 gives 3 and -2.5 gives -2, so the two helpers differ only on exact halves.
    return util::floor_to_int(v + 0.5);
}

}  // namespace

LabelCollector::LabelCollector(int page_width, int page_height) {
    reset(page_width, page_height);
}

void LabelCollector::reset(int page_width, int page_height) {
    const int width = std::max(page_width, 0);
    const int height = std::max(page_height, 0);
    // The short way relies on each grid write being noted in taken_cells_. A write left out would
    // survive into the next render and name an unrelated record there. An index may be listed
    // twice, which does no harm.
    if (width == page_width_ && height == page_height_ && !text_grid_.empty()) {
        // Only the cells a render took need emptying, not the whole page.
        for (const std::size_t index : taken_cells_) {
            text_grid_[index] = -1;
            symbol_grid_[index] = -1;
            artwork_grid_[index] = -1;
        }
    } else {
        page_width_ = width;
        page_height_ = height;
        // The extra column covers a partly filled last cell: a page 805 wide has x up to 804, in
        // column 100, and gets 101 columns. It also gives an empty page one cell.
        columns_ = page_width_ / k_label_cell_width + 1;
        rows_ = page_height_ / k_label_cell_height + 1;
        const auto cells = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
        text_grid_.assign(cells, -1);
        symbol_grid_.assign(cells, -1);
        artwork_grid_.assign(cells, -1);
    }
    taken_cells_.clear();
    placed_lines_.clear();
    records_.clear();
    records_.reserve(k_reserved_records);
}

bool LabelCollector::repeats_line_text(std::size_t text_hash, std::int64_t x, std::int64_t y,
                                       std::int64_t distance) {
    // Texts are compared by hash alone, and squared distances avoid a root. A text exactly at the
    // distance is accepted.
    for (const PlacedLine& placed : placed_lines_) {
        const std::int64_t dx = placed.x - x;
        const std::int64_t dy = placed.y - y;
        if (placed.text_hash == text_hash && dx * dx + dy * dy < distance * distance) {
            return true;
        }
    }
    // A miss has a side effect: the place is now taken. Callers should ask only once every other
    // reason to drop the label has been ruled out.
    placed_lines_.push_back({text_hash, x, y});
    return false;
}

void LabelCollector::append(const LabelRecord& record) {
    if (records_.size() == records_.capacity()) {
        // Grows by doubling; when even that fails the label is
        // simply missing.
        try {
            // Reserving up front confines the failure to this call; the push below then has room
            // and does not reallocate.
            records_.reserve(records_.empty() ? k_first_growth : records_.size() * 2);
        } catch (const std::bad_alloc&) {
            return;
        }
    }
    records_.push_back(record);
}

std::size_t LabelCollector::ExtentKeyHash::operator()(const ExtentKey& key) const {
    // The multiplication spreads the pointer's hash over the high bits before the two are mixed,
    // so one text in several fonts lands on different values.
    return std::hash<std::u16string>()(key.text) ^
           (std::hash<const void*>()(key.font) * 0x9E3779B97F4A7C15ull);
}

platform::Size LabelCollector::text_extent(platform::DrawContext& dc, const platform::Font* font,
                                           std::u16string_view text) {
    // Entries are keyed by font address, which means something only while the same styles object
    // is in use, and sizes belong to the context that measured them. A change of either, or a full
    // cache, drops everything.
    if (&dc != measured_with_ || view.styles != measured_fonts_ ||
        extents_.size() >= k_max_cached_extents) {
        extents_.clear();
        measured_with_ = &dc;
        measured_fonts_ = view.styles;
    }
    ExtentKey key{font, std::u16string(text)};
    // On a hit the font is not selected, so callers cannot count on this method to leave the
    // context set to it.
    if (const auto found = extents_.find(key); found != extents_.end()) {
        return found->second;
    }
    if (font != nullptr) {
        dc.select_font(*font);
    }
    const platform::Size extent = dc.text_extent(text);
    extents_.emplace(std::move(key), extent);
    return extent;
}

LabelCollector::Cells LabelCollector::cells_of(const platform::Rect& box) const {
    // The default block ends before it starts, so loops over it do nothing.
    if (box.empty() || columns_ == 0 || rows_ == 0) {
        return {};
    }
    // The right and bottom edges are converted as they are, so a box from 0 to 16 covers columns 0
    // to 2. The claimed area errs on the large side.
    const auto column = [&](int x) { return std::clamp(x / k_label_cell_width, 0, columns_ - 1); };
    const auto row = [&](int y) { return std::clamp(y / k_label_cell_height, 0, rows_ - 1); };
    return {column(box.left), row(box.top), column(box.right), row(box.bottom)};
}

bool LabelCollector::any_in(const std::vector<int>& grid, const Cells& cells,
                            std::uint16_t priority, int self) const {
    for (int i = cells.first_column; i <= cells.last_column; ++i) {
        for (int j = cells.first_row; j <= cells.last_row; ++j) {
            const int index = grid[cell(i, j)];
            // Skipping `self` lets a point's text share a cell with its own symbol's artwork.
            if (index == self || index < 0 || static_cast<std::size_t>(index) >= records_.size()) {
                continue;
            }
            const LabelRecord& r = records_[static_cast<std::size_t>(index)];
            // Disabled records stay named in the grids but no longer hold their room.
            if (r.enabled && r.priority <= priority) {
                return true;
            }
        }
    }
    return false;
}

platform::Rect LabelCollector::artwork_of(const platform::Image& icon) {
    // Boxes are keyed by the image's address, so they are dropped when the styles change.
    if (view.styles != artwork_styles_) {
        artwork_.clear();
        artwork_styles_ = view.styles;
    }
    if (const auto found = artwork_.find(&icon); found != artwork_.end()) {
        return found->second;
    }
    // Faint antialiased edges do not count as artwork.
    constexpr std::uint8_t k_visible = 64;
    // Starts inside out, so the first visible pixel sets all four sides. Right and bottom are
    // exclusive: a lone pixel at (5, 7) gives 5, 7, 6, 8.
    platform::Rect box{icon.width(), icon.height(), 0, 0};
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            if (icon.alpha(x, y) >= k_visible) {
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
            }
        }
    }
    // With no visible pixel the box is still inside out; it is replaced by a plain empty one
    // before being cached.
    if (box.empty()) {
        box = {};
    }
    artwork_.emplace(&icon, box);
    return box;
}

void reset_labels(LabelCollector& labels) {
    // The size is unchanged, so only the cells taken since the last reset are emptied. A page of
    // another size needs a direct call to reset.
    labels.reset(labels.page_width(), labels.page_height());
}

void place_point(LabelCollector& labels, MapFile& map, platform::DrawContext& dc,
                 std::uint16_t type, std::u16string_view text, std::int32_t label_offset, int x,
                 int y, std::uint16_t priority, const TextStyle& style,
                 const platform::Image* icon) {
    // A point is dropped here when it has neither text nor symbol, or when it lies off the page.
    // The page test also keeps the cell computed below within the grids.
    const bool has_text = !text.empty() && label_offset != k_no_label_text;
    if ((!has_text && icon == nullptr) || x < 0 || x >= labels.page_width_ || y < 0 ||
        y >= labels.page_height_) {
        return;
    }
    // The index this record will get when appended. It goes into the grids first, so nothing else
    // may be appended in between.
    const int n = static_cast<int>(labels.records_.size());
    const int c = x / k_label_cell_width;
    const int r = y / k_label_cell_height;
    auto& records = labels.records_;
    const int sx = labels.view.scale_x;
    const int sy = labels.view.scale_y;

    // The symbol's artwork on the page: the symbol's corner lies 16 scaled
    // pixels up and left of the point, plus one.
    platform::Rect artwork;
    if (icon != nullptr) {
        const platform::Rect box = labels.artwork_of(*icon);
        // With a scale of 1 and x = 100 the corner is at 85, and artwork filling a 32-pixel symbol
        // spans 85 to 117. draw_labels uses the same offset; the two must change together, or the
        // reserved cells would not match what is drawn.
        const int left = x - 16 * sx + 1;
        const int top = y - 16 * sy + 1;
        artwork = {left + box.left, top + box.top, left + box.right, top + box.bottom};
    }
    const LabelCollector::Cells artwork_cells = labels.cells_of(artwork);

    if (icon != nullptr) {
        // One symbol to a cell, and no symbol over a stronger point's text.
        const std::size_t index = labels.cell(c, r);
        // Both tests come before any grid is changed, so a refused point leaves no trace. It loses
        // its text along with its symbol.
        if (enabled_and_not_weaker(records, labels.symbol_grid_[index], priority) ||
            labels.any_in(labels.text_grid_, artwork_cells, priority, n)) {
            return;
        }
        // What stands here is weaker or already disabled. Disabling the record removes its symbol
        // and its text together.
        if (LabelRecord* old = record_at(records, labels.symbol_grid_[index])) {
            old->enabled = false;
        }
        labels.symbol_grid_[index] = n;
        labels.taken_cells_.push_back(index);
        // Text found under the artwork belongs to a weaker point, since the test above found no
        // other. That point keeps its symbol and loses only its text.
        labels.take(artwork_cells, [&](std::size_t cell) {
            if (LabelRecord* old = record_at(records, labels.text_grid_[cell])) {
                old->label_offset = k_no_label_text;  // its text would lie under the artwork
            }
            labels.artwork_grid_[cell] = n;
        });
    }

    std::int32_t offset = has_text ? label_offset : k_no_label_text;
    int text_x = x + 3 * sx;
    int text_y = y + 2 * sy;
    if (has_text) {
        const platform::Size extent = labels.text_extent(dc, style.font, text);
        // Continuing the example, artwork ending at 117 puts the text at 119. A symbol without
        // visible pixels leaves the position beside the point as it was.
        if (!artwork.empty()) {
            // After the symbol, centred on it: the symbol never covers its own text.
            text_x = artwork.right + 2 * sx;
            text_y = (artwork.top + artwork.bottom) / 2 - extent.height / 2;
        }
        const LabelCollector::Cells text_cells =
            labels.cells_of({text_x, text_y, text_x + extent.width, text_y + extent.height});
        // The text yields to stronger or equal texts and artwork. Only the text is given up, and a
        // symbol placed above stays.
        if (labels.any_in(labels.text_grid_, text_cells, priority, n) ||
            labels.any_in(labels.artwork_grid_, text_cells, priority, n)) {
            offset = k_no_label_text;
        } else {
            labels.take(text_cells, [&](std::size_t cell) {
                if (LabelRecord* old = record_at(records, labels.text_grid_[cell])) {
                    old->label_offset = k_no_label_text;
                }
                // The point's own artwork is left alone; without this test a cell shared by symbol
                // and text would go through the losing branch.
                const int under = labels.artwork_grid_[cell];
                if (under != n) {
                    if (LabelRecord* old = record_at(records, under)) {
                        old->enabled = false;  // its symbol would cover this text
                    }
                }
                labels.text_grid_[cell] = n;
            });
        }
    }

    LabelRecord record;
    record.map = &map;
    record.kind = ObjectKind::point;
    record.type = type;
    record.priority = priority;
    record.label_offset = offset;
    record.x = to_short(x);
    record.y = to_short(y);
    record.text_x = to_short(text_x);
    record.text_y = to_short(text_y);
    record.colour = style.colour;
    record.font = style.font;
    record.text_flags = k_text_from_x;
    record.icon = icon;
    // Appended even when the text was refused, because the symbol still has to be drawn and its
    // cells already name this index.
    labels.append(record);
}

void place_area_label(LabelCollector& labels, MapFile& map, std::uint16_t type,
                      std::u16string_view text, std::int32_t label_offset,
                      std::span<const ScreenPoint> vertices, const MapRect& bounds,
                      const TextStyle& style, platform::DrawContext& dc) {
    if (text.empty() || vertices.empty() || labels.view.transform == nullptr) {
        return;
    }
    // The text's width is asked for in both directions, so the area's height must pass the same
    // test as its width.
    const int w = labels.text_extent(dc, style.font, text).width;
    if (!labels.view.transform->big_enough(bounds, w, w)) {
        return;
    }
    // The 64-bit sums leave room for many large coordinates. This is the mean of the vertices, not
    // the centre of the surface: corners at x = 0, 0, 10 and 90 give 25, and many vertices on one
    // side pull the label there.
    std::int64_t sum_x = 0;
    std::int64_t sum_y = 0;
    for (const ScreenPoint& p : vertices) {
        sum_x += p.x;
        sum_y += p.y;
    }
    const auto count = static_cast<std::int64_t>(vertices.size());

    LabelRecord record;
    record.map = &map;
    record.kind = ObjectKind::polygon;
    record.type = type;
    // Area labels neither consult nor fill the grids, so they take no room from points and may
    // overlap them.
    record.priority = k_lowest_priority;
    record.label_offset = label_offset;
    record.x = to_short(sum_x / count);
    record.y = to_short(sum_y / count);
    record.text_x = record.x;
    record.text_y = record.y;
    record.colour = style.colour;
    record.font = style.font;
    record.text_flags = k_text_centred;
    labels.append(record);
}

void place_line_label(LabelCollector& labels, MapFile& map, std::uint16_t type, bool shield,
                      std::u16string_view text, std::int32_t label_offset,
                      std::span<const ScreenPoint> vertices, const MapRect& bounds,
                      const LineLabelStyle& style, platform::DrawContext& dc) {
    const RenderView& view = labels.view;
    if (text.empty() || vertices.size() < 2 || view.transform == nullptr ||
        view.styles == nullptr) {
        return;
    }
    // Width and height come from the unturned font even when the text is drawn at an angle. They
    // are what the placing below needs, lengths along and across the text, and one cached size
    // serves a name at every angle.
    const platform::Font& upright = shield && view.shield_font != nullptr
                                        ? *view.shield_font
                                        : view.styles->line_font(style.family, 0);
    const platform::Size extent = labels.text_extent(dc, &upright, text);
    const int w = extent.width;
    const int h = extent.height;
    if (!view.transform->big_enough(bounds, w, w)) {
        return;
    }

    // The first of the longest segments carries the text, among those whose
    // middle is on the page when there are any: a street seen close up is
    // named where it is seen, not at its longest segment off the page.
    std::size_t longest = 0;
    std::uint32_t longest_length = 0;
    bool longest_seen = false;
    for (std::size_t i = 0; i + 1 < vertices.size(); ++i) {
        const std::int64_t dx = vertices[i + 1].x - vertices[i].x;
        const std::int64_t dy = vertices[i + 1].y - vertices[i].y;
        // The cap fits the square into the root's 32-bit argument. Segments beyond 65535 pixels
        // therefore count as equally long, and the earliest of them wins.
        const std::int64_t square = std::min<std::int64_t>(dx * dx + dy * dy, 0xFFFFFFFF);
        const std::uint32_t length = util::isqrt(static_cast<std::uint32_t>(square));
        const std::int64_t cx = (std::int64_t{vertices[i].x} + vertices[i + 1].x) / 2;
        const std::int64_t cy = (std::int64_t{vertices[i].y} + vertices[i + 1].y) / 2;
        const bool seen =
            cx >= 0 && cx < labels.page_width() && cy >= 0 && cy < labels.page_height();
        // A seen segment beats an unseen one whatever their lengths; within the same group only a
        // strictly longer one replaces the choice. Lengths 300 unseen, 80 seen and 90 seen pick
        // the last, and a tie keeps the earlier.
        if (i == 0 || (seen && !longest_seen) ||
            (seen == longest_seen && length > longest_length)) {
            longest = i;
            longest_length = length;
            longest_seen = seen;
        }
    }
    const ScreenPoint a = vertices[longest];
    const ScreenPoint b = vertices[longest + 1];
    const std::int64_t mx = (std::int64_t{a.x} + b.x) / 2;
    const std::int64_t my = (std::int64_t{a.y} + b.y) / 2;
    constexpr std::int64_t k_least_repeat = 100;
    // At scale 1 a text 70 wide needs 140 pixels to its twin, and one 30 wide needs 100 rather
    // than 60. The call comes last among the tests because it notes the place when it finds no
    // twin.
    if (labels.repeats_line_text(
            std::hash<std::u16string_view>{}(text), mx, my,
            std::max<std::int64_t>(2 * std::int64_t{w}, k_least_repeat * view.scale_x))) {
        return;
    }

    LabelRecord record;
    record.map = &map;
    record.kind = ObjectKind::polyline;
    record.type = type;
    record.priority = k_lowest_priority;
    record.label_offset = label_offset;
    record.colour = platform_colour(style.colour);
    record.text_flags = k_text_from_x;

    if (shield) {
        // Centres the text box on the segment's middle, so the shield stays upright whatever the
        // line's direction.
        record.x = to_short(mx - w / 2);
        record.y = to_short(my - h / 2);
        record.font = &upright;
    } else {
        constexpr double k_pi = std::numbers::pi;
        float t = util::fast_atan(static_cast<float>(std::int64_t{b.y} - a.y),
                                  static_cast<float>(std::int64_t{b.x} - a.x));
        // Folds the direction into the half turn from -90 up to but not including 90 degrees, so
        // text does not run upside down. A segment from (200, 200) to (100, 100) has -135 degrees
        // and becomes 45, just as when drawn the other way.
        if (t >= static_cast<float>(k_pi / 2)) {
            t -= static_cast<float>(k_pi);
        } else if (t < static_cast<float>(-k_pi / 2)) {
            t += static_cast<float>(k_pi);
        }
        int d = util::floor_to_int(static_cast<double>(t) * 180.0 / k_pi + 0.5);
        // Both ways of being vertical end up as 90, and so share one turned font.
        if (d == -90) {
            d = 90;
        }
        // Page y grows downwards, so the sign is turned for the offsets below, which treat the
        // angle as counter-clockwise.
        const int angle = -d;
        const float radians = static_cast<float>(angle * k_pi / 180.0);
        const double s = util::fast_sin(radians);
        const double c = util::fast_cos(radians);
        const double half_w = w / 2;
        const double along = style.directed ? k_directed_offset * h : h;
        // From the middle the origin goes back half the width along the text and up by `along`
        // across it. For a level line at y = 200 with its middle at x = 200 and a 60 by 12 text,
        // that is (170, 188), so the text stands on the line. A directed one moves up 7.2 and
        // starts at 193, which puts the line through it.
        record.x = to_short(mx - round_down_half(along * s + half_w * c));
        record.y = to_short(my + round_up_half(half_w * s - along * c));
        // The record borrows the font, so the styles must stay alive until the labels are drawn.
        record.font = &view.styles->line_font(style.family, angle);
    }
    record.text_x = record.x;
    record.text_y = record.y;
    // Road and railway names are bold and black, plain to read on any fill;
    // turned along their line they are also the dearest texts of a frame, and
    // a halo draws a text five times.
    record.halo = style.family != RotatedFamily::A;
    labels.append(record);
}

void draw_labels(LabelCollector& labels, platform::DrawContext& dc) {
    const RenderView& view = labels.view;
    const ui::DrawingObjects& shared = ui::drawing_objects();
    std::u16string text;
    for (const LabelRecord& r : labels.records()) {
        // A record stripped of its text is passed over here, but its symbol is still drawn by the
        // second loop.
        if (!r.enabled || r.label_offset == k_no_label_text || r.map == nullptr) {
            continue;
        }
        // Records keep only an offset, so the text is read again from its map, which must still be
        // open. The one string is reused for each label.
        const LabelText label = r.map->get_label_text(
            r.kind, r.type, static_cast<std::uint32_t>(r.label_offset), view.label_options, text);
        if (text.empty()) {
            continue;
        }
        // Neighbouring labels often share a font, so it is selected only when it differs.
        if (r.font != nullptr && !(dc.font() == *r.font)) {
            dc.select_font(*r.font);
        }
        const int x = r.text_x;
        const int y = r.text_y;
        const std::uint32_t flags =
            r.text_flags == k_text_centred ? platform::DT_CENTER : platform::DT_LEFT;
        if (label.shield != 0) {
            // If this has to measure, it selects the font already in use, so the text below keeps
            // its font.
            const platform::Size extent = labels.text_extent(dc, r.font, text);
            const platform::Pen old_pen = dc.select_pen(shared.pen_black);
            const platform::Brush old_brush = dc.select_brush(shared.brush_white);
            // The plate reaches two scaled pixels past the text on either side: x = 100 and a
            // width of 30 give 98 to 132 at scale 1. It is painted first so that the text lies on
            // top.
            dc.rectangle(
                {x - 2 * view.scale_x, y, x + 2 * view.scale_x + extent.width, y + extent.height});
            dc.select_pen(old_pen);
            dc.select_brush(old_brush);
            dc.set_text_colour(r.colour);
            ui::draw_text_at(dc, x, y, text, flags);
        } else if (r.halo) {
            ui::draw_text_halo(dc, x, y, text, flags, r.colour);
        } else {
            dc.set_text_colour(r.colour);
            ui::draw_text_at(dc, x, y, text, flags);
        }
    }
    // A separate pass puts symbols above every text, including area and line texts that never took
    // part in the contest for cells.
    for (const LabelRecord& r : labels.records()) {
        if (r.enabled && r.icon != nullptr) {
            dc.draw_icon(r.x - 16 * view.scale_x + 1, r.y - 16 * view.scale_y + 1, *r.icon);
        }
    }
}

}  // namespace tarvo::map
