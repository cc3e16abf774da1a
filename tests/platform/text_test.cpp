/*
 * Checks conversion between UTF-8 and UTF-16, including malformed input, and comparison that
 * ignores case.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

namespace tarvo::platform {
namespace {

TEST(Text, Utf8RoundTripKeepsEveryScript) {
    const std::u16string text = u"Москва — Zürich 東京 \U0001F5FA";
    EXPECT_EQ(from_utf8(to_utf8(text)), text);
    EXPECT_EQ(to_utf8(u"Ё"), "\xD0\x81");
}

TEST(Text, InvalidSequencesBecomeReplacementCharacters) {
    // The literal is split because "\xFFb" would be read as one longer hexadecimal escape.
    EXPECT_EQ(from_utf8("a\xFF"
                        "b"),
              u"a\uFFFDb");
    EXPECT_EQ(from_utf8("\xC3"), u"\uFFFD");      // cut short
    EXPECT_EQ(from_utf8("\xC0\xAF"), u"\uFFFD");  // over-long "/"
    // A surrogate without its partner has no UTF-8 form, so U+FFFD is written, as the bytes EF BF
    // BD.
    EXPECT_EQ(to_utf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(Text, CaseFoldingCoversLatinAndCyrillic) {
    EXPECT_TRUE(equal_ignoring_case(u"Software\\Tarvo", u"SOFTWARE\\tarvo"));
    EXPECT_TRUE(equal_ignoring_case(u"ЁЛКА Ärger", u"ёлка ärger"));
    EXPECT_FALSE(equal_ignoring_case(u"COM1", u"COM2"));
    EXPECT_FALSE(equal_ignoring_case(u"abc", u"abcd"));
}

}  // namespace
}  // namespace tarvo::platform
