/*
 * Builds label texts with control characters as markers, and reads heights from text. A street
 * name gets at most one marker, put in place of the space beside its status word, so its length
 * stays the same. A summit gets its height appended after a marker.
 */
#include "trvc/labels.h"

#include <charconv>
#include <cmath>
#include <string>

namespace tarvo::trvc {
namespace {

// Status words of streets that may be left out of an overview, as they are
// written at the start or the end of the name.
constexpr std::u16string_view k_leading[] = {
    u"улица",    u"Улица",     u"переулок",  u"Переулок", u"проезд",  u"Проезд",     u"проспект",
    u"Проспект", u"бульвар",   u"Бульвар",   u"шоссе",    u"площадь", u"набережная", u"Набережная",
    u"Rue",      u"Avenue",    u"Boulevard", u"Chemin",   u"Place",   u"Carrer",     u"Avinguda",
    u"Passeig",  u"Carretera", u"Plaça",     u"Camí",
};
constexpr std::u16string_view k_trailing[] = {
    u"улица", u"переулок", u"проезд",     u"проспект", u"бульвар",
    u"шоссе", u"площадь",  u"набережная", u"тупик",    u"аллея",
};

}  // namespace

// Leading words are tried first, and the first match wins. The whole word must match, with the
// space next to it.
std::u16string street_label(std::u16string_view name) {
    for (std::u16string_view word : k_leading) {
        // The size test asks for at least one character beyond the space, so a name that is only a
        // status word stays unmarked.
        if (name.size() > word.size() + 1 && name.substr(0, word.size()) == word &&
            name[word.size()] == u' ') {
            std::u16string out(word);
            out += k_drop_before;
            out += name.substr(word.size() + 1);
            return out;
        }
    }
    for (std::u16string_view word : k_trailing) {
        if (name.size() > word.size() + 1 && name.substr(name.size() - word.size()) == word &&
            name[name.size() - word.size() - 1] == u' ') {
            std::u16string out(name.substr(0, name.size() - word.size() - 1));
            out += k_end_here;
            out += word;
            return out;
        }
    }
    return std::u16string(name);
}

// The height is plain ASCII, so each char widens directly to UTF-16.
std::u16string summit_label(std::u16string_view name, long metres) {
    std::u16string out(name);
    if (!name.empty()) {
        out += k_end_here;
    }
    for (char c : std::to_string(metres)) {
        out += static_cast<char16_t>(c);
    }
    return out;
}

std::optional<double> parse_metres(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also accepts words such as "inf" and "nan", hence the test for a finite value.
    if (ec != std::errc{} || end == text.data() || !std::isfinite(value)) {
        return std::nullopt;
    }
    std::string_view rest(end, static_cast<std::size_t>(text.data() + text.size() - end));
    while (!rest.empty() && rest.front() == ' ') {
        rest.remove_prefix(1);
    }
    // "2942 m" leaves "m" and passes; "2942 ft" leaves "ft" and gives nothing.
    if (!rest.empty() && rest != "m") {
        return std::nullopt;  // feet or anything else we cannot be sure of
    }
    return value;
}

}  // namespace tarvo::trvc
