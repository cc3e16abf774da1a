/*
 * Tests the printf-like formatting of UTF-16 text. format is checked against a table of
 * conversions and then with arguments that do not match, where it still has to give usable text.
 * format_within and format_cut add a limit in characters: the first refuses a result that is too
 * long, the second shortens it.
 */
#include "platform/format.h"

#include <gtest/gtest.h>

#include "platform/text.h"

namespace tarvo::platform {
namespace {

TEST(Format, ConversionsTheSystemUses) {
    struct Case {
        std::u16string got;
        const char16_t* want;
    };
    // Width counts the sign and the point: -7 in %04d is -007. Rounding works on the stored binary
    // value: 2.25 is an exact tie and goes to the even 2.2, while 2.35 is stored slightly above
    // and becomes 2.4.
    const Case cases[] = {
        {format(u"%d", -42), u"-42"},
        {format(u"%u", 4000000000u), u"4000000000"},
        {format(u"%x", 0xBEEF), u"beef"},
        {format(u"%04x.rll", 0x409), u"0409.rll"},
        {format(u"%02X", 10), u"0A"},
        {format(u"%08x", 0u), u"00000000"},
        {format(u"%02d:%02d:%02d", 7, 5, 0), u"07:05:00"},
        {format(u"%03d", 7), u"007"},
        {format(u"%04d", -7), u"-007"},
        {format(u"%s через COM%d", u"NMEA-0183", 3), u"NMEA-0183 через COM3"},
        {format(u"%c", u'Ж'), u"Ж"},
        {format(u"%0.1f", 2.25), u"2.2"},
        {format(u"%0.1f", 2.35), u"2.4"},
        {format(u"%0.5f", 55.755826), u"55.75583"},
        {format(u"%06.3f", 3.14159), u"03.142"},
        {format(u"%04.1f", 5.0), u"05.0"},
        {format(u"%06.3f", -1.5), u"-1.500"},
        {format(u"% f", 1.0), u" 1.000000"},
        {format(u"%+d", 5), u"+5"},
        {format(u"%-5d|", 5), u"5    |"},
        {format(u"%5s|", u"ab"), u"   ab|"},
        {format(u"%.2s", u"abcdef"), u"ab"},
        {format(u"%*d", 4, 1), u"   1"},
        {format(u"100%%"), u"100%"},
        {format(u"%ld %lu", 1L, 2UL), u"1 2"},
        {format(u"%e", 12345.678), u"1.234568e+04"},
        {format(u"%g", 0.0001), u"0.0001"},
        {format(u"%x", -1), u"ffffffff"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, c.want) << to_utf8(c.want);
    }
}

TEST(Format, MismatchedOrMissingArgumentsDoNotBreakTheText) {
    // A missing number counts as 0, a number given to %s is written out, and a fraction given to
    // %d is truncated. Unknown conversions and a lone percent sign are copied as they stand.
    EXPECT_EQ(format(u"%d and %d", 1), u"1 and 0");
    EXPECT_EQ(format(u"%s", 12), u"12");
    EXPECT_EQ(format(u"%d", 2.9), u"2");
    EXPECT_EQ(format(u"%q %"), u"%q %");
}

TEST(Format, CapacityRefusesOrCuts) {
    const std::u16string long_text(600, u'x');
    EXPECT_FALSE(format_within(512, u"%s", long_text));
    // Exactly 512 characters still fit, so the limit is inclusive.
    EXPECT_EQ(format_within(512, u"%s", std::u16string(512, u'x'))->size(), 512u);
    // The full result would have 601 characters. The cut leaves the first 520.
    EXPECT_EQ(format_cut(520, u"%s!", long_text).size(), 520u);
    EXPECT_EQ(format_cut(10, u"%d", 42), u"42");
}

}  // namespace
}  // namespace tarvo::platform
