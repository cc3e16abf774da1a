/*
 * Checks the style tables for polygons, lines, points and navaids by row count, order and sampled
 * rows. Two ways of finding a row are covered: the first three tables stay sorted by type so that
 * they can be searched, while a navaid row is reached directly by its index. Row zero stands
 * outside both as the fallback.
 */
#include "map/catalogue/type_tables.h"

#include <gtest/gtest.h>

#include <span>

namespace tarvo::map {
namespace {

TEST(TypeTables, HaveTheirRowCounts) {
    EXPECT_EQ(polygon_styles().size(), 61u);
    EXPECT_EQ(line_styles().size(), 37u);
    EXPECT_EQ(point_styles().size(), 239u);
    EXPECT_EQ(navaid_styles().size(), 23u);
}

// The lookup is a binary search: rows must be sorted by first type and no
// range may run into the next row.
template <class Row>
void expect_sorted_without_overlap(std::span<const Row> rows, const char* table) {
    // Row zero is the fallback and not part of the sorted rows, so the comparison starts at row 1.
    for (std::size_t i = 1; i + 1 < rows.size(); ++i) {
        const Row& row = rows[i];
        const Row& next = rows[i + 1];
        // A last_type of zero marks a row for a single type, whose range then ends at first_type.
        // Polygon row 14 covers 0x14 to 0x16, so row 15 has to start at 0x17 or later.
        const unsigned end = row.last_type != 0 ? row.last_type : row.first_type;
        EXPECT_LE(row.first_type, end) << table << " row " << i;
        EXPECT_LT(end, next.first_type) << table << " row " << i;
    }
}

TEST(TypeTables, AreSortedAndRangesDoNotOverlap) {
    expect_sorted_without_overlap(polygon_styles(), "polygons");
    expect_sorted_without_overlap(line_styles(), "polylines");
    expect_sorted_without_overlap(point_styles(), "points");
}

TEST(TypeTables, RowZeroIsTheUnknownFallback) {
    EXPECT_EQ(polygon_styles()[0].name, "Unknown");
    EXPECT_EQ(polygon_styles()[0].fill, (BrushStyle{BrushKind::pattern, {}, 106}));
    EXPECT_EQ(line_styles()[0].name, "Unknown");
    EXPECT_EQ(point_styles()[0].name, "Unknown");
    EXPECT_EQ(navaid_styles()[0].icon, k_no_icon);
}

TEST(TypeTables, NavaidRowsAreIndexedByTheirLowByte) {
    const auto rows = navaid_styles();
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].first_type, i);
        // Icons run in step with the index: row 1 has 1200 and the last row, 22 or 0x16, has 1221.
        EXPECT_EQ(rows[i].icon, 1199 + i) << rows[i].name;
        EXPECT_EQ(rows[i].label, LabelStyleId::S13);
    }
    EXPECT_EQ(rows[0x16].name, "Navaid, multi colored");
}

// The last rows are sampled too (60, 36 and 238, one less than the row counts), so a row added or
// lost before them shows up here.
TEST(TypeTables, SampledRowsAsWritten) {
    const auto polygons = polygon_styles();
    EXPECT_EQ(polygons[14].first_type, 0x14);
    EXPECT_EQ(polygons[14].last_type, 0x16);
    EXPECT_EQ(polygons[14].name, "National park");
    EXPECT_EQ(polygons[46].fill, (BrushStyle{BrushKind::solid, Rgb::hex(0x952F0C)}));
    EXPECT_EQ(polygons[45].fill, (BrushStyle{BrushKind::shared, Rgb::hex(0x000000)}));
    EXPECT_EQ(polygons[53].fill, (BrushStyle{BrushKind::shared, Rgb::hex(0x606060)}));
    EXPECT_EQ(polygons[60].name, "White polygon");

    const auto lines = line_styles();
    EXPECT_EQ(lines[12].name, "Railroad");
    EXPECT_EQ(lines[12].pen, (PenStyle{PenKind::solid, 3, 5, Rgb::hex(0x000000)}));
    EXPECT_EQ(lines[12].overlay_pen, (PenStyle{PenKind::dash, 1, 1, Rgb::hex(0xFFFFFF)}));
    EXPECT_EQ(lines[36].name, "Tram way");

    const auto points = point_styles();
    EXPECT_EQ(points[1].name, "City (over 8M)");
    EXPECT_EQ(points[238].first_type, 0xF106);
    EXPECT_EQ(points[238].name, "Pagoda");
    EXPECT_EQ(points[238].icon, 1265);
}

}  // namespace
}  // namespace tarvo::map
