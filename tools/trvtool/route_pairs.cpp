/*
 * Cuts the text into lines and the lines into words, reads two words as the start and end of a
 * trip, and drops all trips at the first bad line, so a result never holds both trips and a bad
 * line number.
 */
#include "trvtool/route_pairs.h"

namespace tarvo::trvtool {

namespace {

// '\r' counts as blank so that lines ending in "\r\n" read too.
bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The next word of `line` from `at` on, blanks skipped; empty at the end.
std::string_view next_word(std::string_view line, std::size_t& at) {
    while (at < line.size() && blank(line[at])) {
        ++at;
    }
    const std::size_t start = at;
    while (at < line.size() && !blank(line[at])) {
        ++at;
    }
    return line.substr(start, at - start);
}

}  // namespace

TripList read_trips(std::string_view text) {
    TripList list;
    std::size_t number = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t newline = text.find('\n', start);
        const std::size_t end = newline == std::string_view::npos ? text.size() : newline;
        const std::string_view line = text.substr(start, end - start);
        // Without a final newline this becomes size + 1, which also ends the loop.
        start = end + 1;
        ++number;
        std::size_t at = 0;
        const std::string_view from = next_word(line, at);
        if (from.empty() || from.front() == '#') {
            continue;
        }
        const std::string_view to = next_word(line, at);
        Trip trip;
        // Exactly two words are wanted, so a third one refuses the line.
        if (to.empty() || !next_word(line, at).empty() ||
            !tools::Option::read_position(from, trip.from) ||
            !tools::Option::read_position(to, trip.to)) {
            list.trips.clear();
            list.bad_line = number;
            return list;
        }
        list.trips.push_back(trip);
    }
    return list;
}

}  // namespace tarvo::trvtool
