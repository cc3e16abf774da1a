/*
 * Reads numbers from UTF-16 text by moving an index forward, without copying. parseCoordinate
 * calls parseNumber for degrees, minutes and seconds in turn, starting each where the last one
 * ended. Both return the index where they stopped and accept trailing text, so a caller that needs
 * the whole text used must compare that index with the length.
 */
#include "nav/value_parse.h"

namespace tarvo::nav {
namespace {

bool is_digit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Returns the text's size when only blanks remain, so callers test the index before they read a
// character.
std::size_t skip(std::u16string_view text, std::size_t at, std::u16string_view blanks) {
    while (at < text.size() && blanks.find(text[at]) != std::u16string_view::npos) {
        ++at;
    }
    return at;
}

constexpr std::u16string_view k_spaces_and_tabs = u" \t";
constexpr std::u16string_view k_white_space = u" \t\r\n";

// Hemisphere letters and signs in front of a coordinate.
struct Hemisphere {
    char16_t mark;
    bool negative;
};

// Marks match by exact code unit. A lower-case letter is therefore left in place, and parseNumber
// then fails on it.
constexpr Hemisphere k_hemispheres[] = {
    {u'+', false}, {u'E', false}, {u'N', false}, {u'-', true}, {u'S', true}, {u'W', true},
};

}  // namespace

std::optional<ParsedValue> parseNumber(std::u16string_view text, std::size_t from) {
    std::size_t at = skip(text, from, u" ");
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) {
        negative = text[at] == u'-';
        ++at;
    }
    bool any_digit = false;
    float value = 0.0f;
    for (; at < text.size() && is_digit(text[at]); ++at) {
        value = value * 10.0f + static_cast<float>(text[at] - u'0');
        any_digit = true;
    }
    if (at < text.size() && text[at] == u'.') {
        ++at;
        float weight = 1.0f;
        for (; at < text.size() && is_digit(text[at]); ++at) {
            weight *= 0.1f;
            value += weight * static_cast<float>(text[at] - u'0');
            any_digit = true;
        }
    }
    // Digits on either side of the point are enough: ".5" and "5." are numbers, while "", "-" and
    // "." are not.
    if (!any_digit) {
        return std::nullopt;
    }
    return ParsedValue{negative ? -value : value, at};
}

std::optional<ParsedValue> parseCoordinate(std::u16string_view text, std::size_t from) {
    std::size_t at = skip(text, from, k_spaces_and_tabs);
    bool negative = false;
    if (at < text.size()) {
        for (const Hemisphere& h : k_hemispheres) {
            if (text[at] == h.mark) {
                negative = h.negative;
                ++at;
                break;
            }
        }
    }
    const std::optional<ParsedValue> degrees = parseNumber(text, at);
    if (!degrees) {
        return std::nullopt;
    }
    at = degrees->end;
    float minutes = 0.0f;
    float seconds = 0.0f;
    // Looks past the blanks with a separate index. Unless a mark follows, the reported end stays
    // directly behind the number.
    std::size_t next = skip(text, at, k_white_space);
    if (next < text.size() && (text[next] == u'°' || text[next] == u'*')) {
        at = next + 1;
        // Missing minutes count as 0 and do not stop the reading: 55°'20 still gives 55 degrees
        // and 20 seconds.
        if (const auto m = parseNumber(text, at)) {
            minutes = m->value;
            at = m->end;
        }
        next = skip(text, at, k_white_space);
        if (next < text.size() && text[next] == u'\'') {
            at = next + 1;
            if (const auto s = parseNumber(text, at)) {
                seconds = s->value;
                at = s->end;
            }
            next = skip(text, at, k_white_space);
            if (next < text.size() && text[next] == u'"') {
                at = next + 1;
            }
        }
    }
    // The sign is applied to the finished sum, so that minutes and seconds move away from zero
    // too: -37°30 gives -(37 + 0.5) = -37.5, not -36.5.
    const float value = seconds * (1.0f / 3600.0f) + minutes * (1.0f / 60.0f) + degrees->value;
    return ParsedValue{negative ? -value : value, at};
}

}  // namespace tarvo::nav
