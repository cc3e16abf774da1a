/*
 * Checks how convert_label turns the raw symbols of a map label into the text to show. The result
 * depends on the object's kind and type, the units of the map and of the user, and whether the
 * view is detailed or an overview. Control symbols inside the label separate prefixes and
 * suffixes, choose a shield or drop a part, and the same symbol can act differently on lines,
 * points and areas. Heights and depths are converted when the two units differ.
 */
#include "map/label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvo::map {
namespace {

std::vector<std::uint16_t> symbols(std::u16string_view text) {
    return std::vector<std::uint16_t>(text.begin(), text.end());
}

// One label with the conditions it is shown under and the expected outcome. The shield defaults to
// 0, so a case that leaves it out also checks that none is reported.
struct Case {
    const char* what;
    ObjectKind kind;
    std::uint16_t type;
    bool map_in_feet;
    ElevationUnit user;
    bool detailed;
    std::u16string label;
    std::u16string text;
    int shield = 0;
};

constexpr auto point = ObjectKind::point;
constexpr auto line = ObjectKind::polyline;
constexpr auto area = ObjectKind::polygon;
constexpr auto feet = ElevationUnit::feet;
constexpr auto metres = ElevationUnit::metres;

// Adding the control symbol as a separate character keeps it apart from the text after it; in a
// literal, a \x escape would swallow following hex digits.
std::u16string with(std::u16string a, char16_t symbol, std::u16string_view b) {
    a.push_back(symbol);
    a += b;
    return a;
}

TEST(ConvertLabel, WritesTheTextForTheView) {
    // Depth types 0x23 and 0x6200 keep one decimal, so 2.5 ft, or 0.762 m, becomes 0.8, while
    // other heights are rounded to whole numbers: 1000 m is 3280.84 ft and becomes 3281. With
    // equal units the digits stay as written. The NUL in the last case is built by count because a
    // string made from a literal would end at it.
    const Case cases[] = {
        {"street, detailed", line, 0x06, false, metres, true, with(u"Ул.", 0x1E, u"Ленина"),
         u"Ул. Ленина"},
        {"street, overview", line, 0x06, false, metres, false, with(u"Ул.", 0x1E, u"Ленина"),
         u"Ленина"},
        {"contour m to ft", line, 0x20, false, feet, true, u"1000", u"3281"},
        {"depth spot ft to m", point, 0x6200, true, metres, true, u"2.5", u"0.8"},
        {"contour of letters", line, 0x21, false, feet, true, u"abc", u""},
        {"summit m to ft", point, 0x6616, false, feet, true, with(u"Пик", 0x1F, u"5000"),
         u"Пик 16404"},
        {"summit, same unit", point, 0x6616, false, metres, true, with(u"Пик", 0x1F, u"5000"),
         u"Пик 5000"},
        {"summit, no number", point, 0x6616, false, feet, true, with(u"Пик", 0x1F, u"high"),
         u"Пик "},
        {"contour, same unit", line, 0x22, true, feet, true, u"1000", u"1000"},
        {"depth contour", line, 0x23, false, feet, true, u"  -12.5", u"-41.0"},
        {"elevation spot", point, 0x6300, true, metres, true, u"+328", u"100"},
        {"negative height", point, 0x63FF, false, feet, true, u"-3.3", u"-11"},
        {"fraction only", point, 0x6305, false, feet, true, u".5", u"2"},
        {"contour beyond", line, 0x26, false, feet, true, u"1000", u"1000"},
        {"shield, last wins", line, 0x01, false, metres, true,
         u"\x02M\x05"
         u"1",
         u"M1", 5},
        {"drop in overview", line, 0x01, false, metres, false, with(u"E95", 0x1B, u"M10"), u"M10"},
        {"drop ignored in detail", line, 0x01, false, metres, true, with(u"E95", 0x1B, u"M10"),
         u"E95M10"},
        {"end in overview", line, 0x01, false, metres, false, with(u"M10", 0x1C, u"E95"), u"M10"},
        {"end ignored by points", point, 0x2A00, false, metres, false, with(u"Кафе", 0x1C, u"Ы"),
         u"КафеЫ"},
        {"suffix ends in overview", line, 0x06, false, metres, false, with(u"Ленина", 0x1F, u"ул."),
         u"Ленина"},
        {"suffix spaced in detail", line, 0x06, false, metres, true, with(u"Ленина", 0x1F, u"ул."),
         u"Ленина ул."},
        {"suffix ends other points", point, 0x2A00, false, metres, true, with(u"Кафе", 0x1F, u"24"),
         u"Кафе"},
        {"suffix ignored by areas", area, 0x3C, false, metres, true, with(u"Озеро", 0x1F, u"Ы"),
         u"ОзероЫ"},
        {"prefix ignored by points", point, 0x2A00, false, metres, false, with(u"A", 0x1E, u"B"),
         u"AB"},
        {"other controls ignored", point, 0x2A00, false, metres, true,
         std::u16string(u"A\x07\x1A\x1D") + u"B" + std::u16string(1, u'\0') + u"C", u"ABC"},
    };
    for (const Case& c : cases) {
        std::u16string text;
        const auto s = symbols(c.label);
        const LabelText result =
            convert_label(c.kind, c.type, c.map_in_feet, {c.detailed, c.user}, s, text);
        EXPECT_EQ(text, c.text) << c.what;
        EXPECT_EQ(result.length, c.text.size()) << c.what;
        EXPECT_EQ(result.shield, c.shield) << c.what;
    }
}

// The same text object is passed to each call, so the exact comparisons also show that a new label
// replaces the old text and isn't appended to it.
TEST(ConvertLabel, CutsTextsAt255Characters) {
    std::u16string text;
    const auto s = symbols(std::u16string(300, u'x'));
    EXPECT_EQ(convert_label(point, 0x2A00, false, {}, s, text).length, 255u);
    EXPECT_EQ(text, std::u16string(255, u'x'));

    // A converted summit height needs room: from 245 characters on it is left out.
    const auto long_summit = symbols(with(std::u16string(244, u'a'), 0x1F, u"100"));
    // The 244 letters and the space for 0x1F make 245 characters, so the height is dropped but the
    // space stays. With 243 letters there are 244, and 100 m is added as 328.
    convert_label(point, 0x6616, false, {true, feet}, long_summit, text);
    EXPECT_EQ(text, std::u16string(244, u'a') + u" ");
    const auto shorter = symbols(with(std::u16string(243, u'a'), 0x1F, u"100"));
    convert_label(point, 0x6616, false, {true, feet}, shorter, text);
    EXPECT_EQ(text, std::u16string(243, u'a') + u" 328");
}

// Four hundred nines are beyond the range of a double, yet the conversion must still give some
// text within the 255 character limit.
TEST(ConvertLabel, AbsurdNumbersStayFinite) {
    std::u16string text;
    const auto s = symbols(std::u16string(400, u'9'));
    convert_label(line, 0x23, false, {true, feet}, s, text);
    EXPECT_FALSE(text.empty());
    EXPECT_LE(text.size(), 255u);
}

}  // namespace
}  // namespace tarvo::map
