// The tools' JSON writer: strings always valid JSON, numbers exactly as
// printf wrote them before, commas and nesting kept by the writer.

#include "common/json_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

namespace tarvo::tools {
namespace {

// The result is copied into a string of its own because the writer ends with this function.
template <class T>
std::string written(const T& value) {
    JsonWriter json;
    json.value(value);
    return std::string(json.text());
}

// Taking a string_view sends literals and strings through the same overload and keeps the length,
// so embedded zero characters survive.
std::string json_string(std::string_view text) {
    return written(text);
}

TEST(JsonString, EscapesQuotesBackslashesAndEveryControlCharacter) {
    struct Case {
        std::string_view text;
        const char* json;
    };
    const Case cases[] = {
        {"plain text", R"("plain text")"},
        {"", R"("")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"C:\\maps", R"("C:\\maps")"},
        {"line\nbreak", R"("line\u000abreak")"},
        {"tab\there", R"("tab\u0009here")"},
        {"cr\r", R"("cr\u000d")"},
        {std::string_view("nul\0end", 7), R"("nul\u0000end")"},
        {"\x1E overview \x1F", R"("\u001e overview \u001f")"},
        {"delete \x7F stays", "\"delete \x7F stays\""},
        {"/ stays", R"("/ stays")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(json_string(c.text), c.json) << c.json;
    }
    for (int c = 0; c < 0x20; ++c) {
        char expected[16];
        std::snprintf(expected, sizeof expected, "\"\\u%04x\"", c);
        EXPECT_EQ(json_string(std::string(1, static_cast<char>(c))), expected) << c;
    }
}

TEST(JsonString, PassesValidUtf8AndReplacesEachIllFormedPiece) {
    struct Case {
        std::string_view text;
        std::string_view json;
    };
    // A sequence that is valid so far but cut short becomes one U+FFFD, so E2 82 gives one. A byte
    // that can't follow its lead ends the piece at once, and each stray byte after it is replaced
    // on its own: 80 may not follow E0, so E0 80 80 gives three, and F4 90 80 80, beyond U+10FFFF,
    // gives four.
    const Case cases[] = {
        {"Останкино", "\"Останкино\""},
        {"€ 5", "\"€ 5\""},
        {"\xF0\x9F\x97\xBA map", "\"\xF0\x9F\x97\xBA map\""},
        {"\xEF\xBF\xBF", "\"\xEF\xBF\xBF\""},          // U+FFFF is a character too
        {"\xF4\x8F\xBF\xBF", "\"\xF4\x8F\xBF\xBF\""},  // U+10FFFF, the last
        {"a\x80z", "\"a\xEF\xBF\xBDz\""},              // a lone continuation byte
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},  // overlong '/': two bad bytes
        {"\xE0\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xE2\x82", "\"\xEF\xBF\xBD\""},  // cut short at the end
        {"\xE2\x82"
         "A",
         "\"\xEF\xBF\xBD"
         "A\""},                                                       // cut short before a letter
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a surrogate
        {"\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xF0\x9F\x97", "\"\xEF\xBF\xBD\""},
        {"\xFF\xFE", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xC3\xA9\xC3", "\"\xC3\xA9\xEF\xBF\xBD\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(json_string(c.text), c.json) << c.json;
    }
}

// The outputs were written with printf; the writer must give the same text.
std::string printed(const char* format, int precision, double value) {
    // The longest text comes from 1e300 with 14 decimals: 301 digits, the point and 14 more make
    // 316 characters, which fits.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, precision, value);
    return buffer;
}

std::vector<double> sample_values() {
    // The list holds both zeros, the smallest subnormal 5e-324 and the smallest normal double,
    // where digit generation is most easily wrong.
    std::vector<double> values = {0.0, -0.0, 0.5, 1.0, 2.5, -2.5, 100.0, 1e-7, 1e-5, 123456.0, 1e15,
                                  1e22, 55.7558, 37.6173, 45366.5, 0.05, 0.000125, 1.0 / 3.0,
                                  -180.0, 90.0, 9.5, 0.125, 1e300, 5e-324,
                                  // Roundings that carry into a new first digit.
                                  9.9999999995, 0.99999999996, 999999999.5, 9.99999e-5,
                                  99999.99999999999, 2.2250738585072014e-308};
    // A fixed seed gives the same samples on each run with the same library, so a failure can be
    // repeated.
    std::mt19937_64 random(15);
    std::uniform_real_distribution<double> degrees(-180.0, 180.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    // Each round adds three values: a plain coordinate, one scaled by a power of two from -30 to
    // 30, and a multiple of 1/1024. The last kind can lie exactly halfway between two decimals, as
    // 0.125 does at two decimals, where printf gives 0.12.
    for (int i = 0; i < 4000; ++i) {
        values.push_back(degrees(random));
        values.push_back(std::ldexp(degrees(random), exponent(random)));
        // Ties of the decimal rounding, where printf rounds to even.
        values.push_back(std::round(degrees(random) * 1024.0) / 1024.0);
    }
    return values;
}

// The value as a float holds it, beyond the float's range its largest.
double as_float(double v) {
    // Converting a double beyond the float's range is undefined, so 1e300 is first clamped to the
    // largest float.
    const double largest = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(v, -largest, largest));
}

// Texts are compared, not numbers, so the sign of -0.0, trailing zeros and the form of the
// exponent count as well.
TEST(JsonNumber, FixedAndSignificantMatchPrintf) {
    for (const double v : sample_values()) {
        for (const int decimals : {0, 1, 2, 3, 7, 10, 14}) {
            EXPECT_EQ(written(Fixed{v, decimals}), printed("%.*f", decimals, v)) << v;
        }
        for (const int digits : {1, 2, 6, 9, 10, 15, 16, 17}) {
            EXPECT_EQ(written(Significant{v, digits}), printed("%.*g", digits, v)) << v;
            // A float widened to double shows its own rounding error once enough digits are asked
            // for, which the double samples do not cover.
            const double single = as_float(v);
            EXPECT_EQ(written(Significant{single, digits}), printed("%.*g", digits, single)) << v;
        }
    }
}

// The fewest "%.*g" digits that read back, searched with printf and strtod.
template <class T>
std::string shortest_by_printf(T value) {
    // Nine digits always identify a float and 17 a double, so the search succeeds by then at the
    // latest.
    const int most = std::is_same_v<T, float> ? 9 : 17;
    std::string text;
    for (int digits = 1; digits <= most; ++digits) {
        text = printed("%.*g", digits, static_cast<double>(value));
        // The text is read back in the value's own type. For 45366.5 five digits give 45366, which
        // differs, and six give 45366.5, which ends the search.
        if (static_cast<T>(std::strtod(text.c_str(), nullptr)) == value) {
            break;
        }
    }
    return text;
}

TEST(JsonNumber, ShortestIsTheFewestPrintfDigitsThatReadBack) {
    struct Case {
        double value;
        const char* json;
    };
    // 100 becomes 1e+02 because one digit is enough to read it back, and %g turns to an exponent
    // when that is not below the precision.
    const Case cases[] = {{25.0, "25"}, {156.5, "156.5"}, {100.0, "1e+02"},
                          {0.1, "0.1"}, {1e-7, "1e-07"},  {45366.5, "45366.5"}};
    for (const Case& c : cases) {
        EXPECT_EQ(written(Shortest(c.value)), c.json) << c.value;
        // The float must be judged as a float: 0.1f widened to double would need many more digits
        // than "0.1".
        EXPECT_EQ(written(Shortest(static_cast<float>(c.value))), c.json) << c.value;
    }
    EXPECT_EQ(written(Shortest(1.0f / 3.0f)), "0.33333334");
    EXPECT_EQ(written(Shortest(0.1 + 0.2)), "0.30000000000000004");
    for (const double v : sample_values()) {
        EXPECT_EQ(written(Shortest(v)), shortest_by_printf(v)) << v;
        // Samples too small for a float, such as 5e-324, become zero here and are compared as
        // zero.
        const auto single = static_cast<float>(as_float(v));
        EXPECT_EQ(written(Shortest(single)), shortest_by_printf(single)) << v;
    }
    const float largest = std::numeric_limits<float>::max();
    EXPECT_EQ(written(Shortest(largest)), shortest_by_printf(largest));
}

TEST(JsonNumber, IntegersAndWhatIsNotFinite) {
    EXPECT_EQ(written(0), "0");
    EXPECT_EQ(written(-42), "-42");
    // The magnitude of this value does not fit in int64_t, so a writer that simply negated it
    // would overflow.
    EXPECT_EQ(written(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(written(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
    // uint8_t is usually a character type, so this makes sure it is written as a number and not as
    // a character.
    EXPECT_EQ(written(std::uint8_t{200}), "200");
    // Below 1000 numbers take a shorter way: both sides of each digit count.
    for (const int n : {1, 9, 10, 99, 100, 101, 999, 1000, -1, -999}) {
        EXPECT_EQ(written(n), std::to_string(n));
        EXPECT_EQ(written(static_cast<std::int64_t>(n)), std::to_string(n));
        if (n > 0) {
            EXPECT_EQ(written(static_cast<unsigned>(n)), std::to_string(n));
        }
    }
    EXPECT_EQ(written(true), "true");
    EXPECT_EQ(written(false), "false");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // JSON has no form for NaN or infinity, so each number kind has to write null for them.
    for (const double v : {nan, inf, -inf}) {
        EXPECT_EQ(written(Fixed{v, 7}), "null");
        EXPECT_EQ(written(Significant{v, 9}), "null");
        EXPECT_EQ(written(Shortest(v)), "null");
        EXPECT_EQ(written(Shortest(static_cast<float>(v))), "null");
    }
}

TEST(JsonWriter, KeepsCommasAndNesting) {
    // Keys checked when the program is built ("count"_key) keep their place
    // among the others.
    JsonWriter json;
    json.begin_object().field("type", "fix").field("count"_key, 2).key("points").begin_array();
    for (int i = 0; i < 2; ++i) {
        // -i is an integer, so the first round gives plain zero and "0.00", not "-0.00"; the
        // second gives 0.5 and -0.25.
        json.begin_array().value(Fixed{i * 0.5, 1}).value(Fixed{-i * 0.25, 2}).end_array();
    }
    // Empty containers test both sides of the comma rule: none after an opening bracket, but one
    // before the key that follows a closing one. Raw text counts as a value in the same way.
    json.end_array()
        .key("empty")
        .begin_object()
        .end_object()
        .key("none"_key)
        .begin_array()
        .end_array()
        .null_field("missing")
        .key("list")
        .raw("[1,2]")
        .end_object()
        .end_line();
    // The finished line must leave no comma pending, since the second object starts a line of its
    // own.
    json.begin_object().field("second", std::string("line")).end_object().end_line();
    EXPECT_EQ(json.text(),
              "{\"type\":\"fix\",\"count\":2,\"points\":[[0.0,0.00],[0.5,-0.25]],"
              "\"empty\":{},\"none\":[],\"missing\":null,\"list\":[1,2]}\n"
              "{\"second\":\"line\"}\n");
}

TEST(JsonWriter, EscapesKeysToo) {
    JsonWriter json;
    // The key holds a quote and a line break, which must come out escaped just as they would in a
    // value.
    json.begin_object().field("a\"b\n", 1).end_object();
    EXPECT_EQ(json.text(), R"({"a\"b\u000a":1})");
}

TEST(JsonWriter, GrowsForLongTextsAndStartsOverWhenCleared) {
    const std::string long_text(5000, 'x');
    JsonWriter json;
    json.begin_array();
    for (int i = 0; i < 100; ++i) {
        json.value(long_text).value(Fixed{1e300, 60});
    }
    json.end_array();
    // Each round adds 5002 characters for the quoted text and 362 for the number (301 digits, the
    // point and 60 decimals), each with a comma. The brackets add 2 and the last comma is absent,
    // so the total is 2 + 536600 - 1 = 536601.
    EXPECT_EQ(json.text().size(), 2 + 100 * (5002 + 1 + 362 + 1) - 1);
    EXPECT_EQ(json.text().substr(0, 8), "[\"xxxxxx");
    // Clearing must drop the comma state along with the text, or the new object would start with a
    // comma.
    json.clear();
    json.begin_object().field("again", 1).end_object();
    EXPECT_EQ(json.text(), R"({"again":1})");
}

}  // namespace
}  // namespace tarvo::tools
