/*
 * Turns a tool's argument strings into checked, typed values in the caller's variables. The
 * factory functions build options whose readers hold a reference to such a variable, together with
 * the wording used when a value is refused. parse_command_line walks the arguments once, hands
 * values to those readers, and looks for absent required entries only after the walk. It returns
 * the first problem as data; CommandLine::read is what prints it. In a tool with several commands,
 * run_subcommand first picks the command by name and passes on the rest of the arguments.
 */
#include "common/option_table.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace tarvo::tools {

namespace {

// The blanks and the '+' that strtol and strtod take before a number.
std::string_view number_start(std::string_view text) {
    // The cast matters: std::isspace is undefined for a negative char, which a UTF-8 byte can be.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    // std::from_chars takes a '-' but no '+', so "+5" becomes "5" here. "+-5" keeps its plus and
    // is refused later; stripped, it would read as -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') {
        text.remove_prefix(1);
    }
    return text;
}

template <class T>
std::string shortest_text(T value) {
    // Room enough without checking the error: a long long takes at most 20 characters, a double in
    // shortest form at most 24.
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, written.ptr);
}

}  // namespace

// Empty text, overflow and trailing characters all give false. With "12km" `value` has already
// become 12, so callers must not use it after a false.
bool Option::read_whole(std::string_view text, long long& value) {
    text = number_start(text);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size();
}

bool Option::read_number(std::string_view text, double& value) {
    text = number_start(text);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // std::from_chars also accepts "inf" and "nan"; the finite check keeps them out of the range
    // comparisons, where a NaN would pass both.
    return error == std::errc{} && end == text.data() + text.size() && std::isfinite(value);
}

std::string Option::range_text(std::string_view noun, long long low, long long high) {
    return std::string(noun) + " from " + shortest_text(low) + " to " + shortest_text(high);
}

// Shortest form may switch to an exponent: 0.5 and 90 give "from 0.5 to 90", but 100000 is written
// "1e+05".
std::string Option::range_text(std::string_view noun, double low, double high) {
    return std::string(noun) + " from " + shortest_text(low) + " to " + shortest_text(high);
}

// The reader ignores its text and only ever sets true, so the caller's initial value stands when
// the flag is absent.
Option Option::flag(std::string_view name, bool& into) {
    return Option(
        name, "",
        [&into](std::string_view) {
            into = true;
            return true;
        },
        false);
}

Option Option::text(std::string_view name, std::string& into) {
    return Option(name, "a value", [&into](std::string_view value) {
        into = value;
        return true;
    });
}

Option Option::text(std::string_view name, std::optional<std::string>& into) {
    return Option(name, "a value", [&into](std::string_view value) {
        into = std::string(value);
        return true;
    });
}

// Both bounds are inclusive, and `store` runs only after the checks, so a refused value leaves the
// destination alone. The integer versions cast to their own type inside `store`, so `low` and
// `high` must fit that type.
Option Option::whole_into(std::string_view name, long long low, long long high,
                          std::function<void(long long)> store) {
    return Option(name, range_text("a whole number", low, high),
                  [low, high, store = std::move(store)](std::string_view value) {
                      long long n = 0;
                      if (!read_whole(value, n) || n < low || n > high) {
                          return false;
                      }
                      store(n);
                      return true;
                  });
}

Option Option::number_into(std::string_view name, double low, double high,
                           std::function<void(double)> store) {
    return Option(name, range_text("a number", low, high),
                  [low, high, store = std::move(store)](std::string_view value) {
                      double v = 0;
                      if (!read_number(value, v) || v < low || v > high) {
                          return false;
                      }
                      store(v);
                      return true;
                  });
}

Option Option::number(std::string_view name, double& into, double low, double high) {
    return number_into(name, low, high, [&into](double v) { into = v; });
}

Option Option::number(std::string_view name, std::optional<double>& into, double low, double high) {
    return number_into(name, low, high, [&into](double v) { into = v; });
}

// Splits at the first comma, so "1,2,3" fails on the leftover ",3". A blank before the comma is
// refused too, since nothing may follow a number. `value` is written only once both halves have
// passed.
bool Option::read_position(std::string_view text, LatLon& value) {
    const std::size_t comma = text.find(',');
    LatLon at;
    // Blanks may follow the comma, as "55.75, 37.62" in quotes.
    if (comma == std::string_view::npos || !read_number(text.substr(0, comma), at.latitude) ||
        !read_number(text.substr(comma + 1), at.longitude) || std::fabs(at.latitude) > 90 ||
        std::fabs(at.longitude) > 180) {
        return false;
    }
    value = at;
    return true;
}

namespace {
// Repeats the limits written out in read_position; change the two together.
constexpr std::string_view k_position_wants =
    "LAT,LON in degrees, latitude -90 to 90, longitude -180 to 180";
}

Option Option::position(std::string_view name, LatLon& into) {
    return Option(name, std::string(k_position_wants),
                  [&into](std::string_view value) { return read_position(value, into); });
}

Option Option::position(std::string_view name, std::optional<LatLon>& into) {
    return Option(name, std::string(k_position_wants), [&into](std::string_view value) {
        // Read into a local first, so that a refused position does not leave the optional holding
        // a value.
        LatLon at;
        if (!read_position(value, at)) {
            return false;
        }
        into = at;
        return true;
    });
}

Option Option::custom(std::string_view name, std::string_view wants, Reader read) {
    return Option(name, std::string(wants), std::move(read));
}

// The copied reader still refers to the same destination, so the copy can take the original's
// place in a table.
Option Option::required() const {
    Option copy = *this;
    copy.required_ = true;
    return copy;
}

Option Option::wants(std::string_view what) const {
    Option copy = *this;
    copy.wants_ = what;
    return copy;
}

std::string UsageProblem::message(std::string_view tool) const {
    std::string text = std::string(tool) + ": ";
    switch (error) {
        case UsageError::none:
            return {};
        case UsageError::unknown_option:
            return text + "unknown option " + subject;
        case UsageError::missing_value:
            return text + subject + " wants " + wants;
        case UsageError::bad_value:
            return text + subject + " wants " + wants + ", not \"" + value + "\"";
        case UsageError::missing_option:
            return text + subject + " must be given";
        case UsageError::missing_argument:
            return text + subject + " is missing";
        case UsageError::extra_argument:
            return text + "one argument too many: " + subject;
    }
    return text;
}

// Values read before a problem is found stay stored; nothing is rolled back. An option given twice
// is read twice, and the later value replaces the earlier.
UsageProblem parse_command_line(std::span<const std::string_view> args,
                                std::span<const Option> options,
                                std::span<const Argument> arguments) {
    std::vector<bool> given(options.size(), false);
    std::size_t filled = 0;  // positional arguments
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Only the first "--" is dropped; a second one is an ordinary argument. One standing where
        // an option's value is due is taken as that value and never gets here.
        if (!options_ended && arg == "--") {
            options_ended = true;
            continue;
        }
        // The size test lets "-" and an empty string through as arguments. A positional "-30"
        // would be looked up as an option unless "--" came before it.
        if (!options_ended && arg.size() > 1 && arg.front() == '-') {
            const auto option = std::find_if(options.begin(), options.end(),
                                             [arg](const Option& o) { return o.name() == arg; });
            if (option == options.end()) {
                return {UsageError::unknown_option, std::string(arg)};
            }
            if (option->takes_value() && i + 1 == args.size()) {
                return {UsageError::missing_value, std::string(arg), {}, option->wanted()};
            }
            // Advancing `i` keeps the loop from seeing the value again: for "--angle -30 MAP", `i`
            // goes from 0 to 1 here and the loop resumes at 2 with "MAP".
            const std::string_view value = option->takes_value() ? args[++i] : std::string_view();
            if (!option->read(value)) {
                return {UsageError::bad_value, std::string(arg), std::string(value),
                        option->wanted()};
            }
            given[static_cast<std::size_t>(option - options.begin())] = true;
            continue;
        }
        if (filled == arguments.size()) {
            return {UsageError::extra_argument, std::string(arg)};
        }
        // The span is const, but `into` is a reference, so the caller's string can still be
        // assigned.
        arguments[filled++].into = arg;
    }
    for (std::size_t o = 0; o < options.size(); ++o) {
        if (options[o].is_required() && !given[o]) {
            return {UsageError::missing_option, std::string(options[o].name())};
        }
    }
    // Arguments fill in table order, so those missing are at the end: with two given of three,
    // only index 2 is checked.
    for (std::size_t a = filled; a < arguments.size(); ++a) {
        if (arguments[a].required) {
            return {UsageError::missing_argument, std::string(arguments[a].name)};
        }
    }
    return {};
}

// The views point into argv and copy no text. A `first` at or past `argc` gives an empty list.
std::vector<std::string_view> arguments_from(int argc, char** argv, int first) {
    std::vector<std::string_view> args;
    for (int i = first; i < argc; ++i) {
        args.emplace_back(argv[i]);
    }
    return args;
}

int run_subcommand(std::span<const std::string_view> args, std::span<const Subcommand> commands,
                   std::string_view usage) {
    for (const Subcommand& command : commands) {
        if (!args.empty() && args.front() == command.name) {
            return command.run(args.subspan(1));
        }
    }
    // Copied to a string because fputs needs a terminating null, which a string_view does not
    // promise.
    std::fputs(std::string(usage).c_str(), stderr);
    return k_bad_usage;
}

bool CommandLine::read(std::span<const std::string_view> args) const {
    const UsageProblem problem = parse_command_line(args, options, arguments);
    if (!problem) {
        return true;
    }
    // The message goes through "%s" because it can quote what the user typed, and a '%' there must
    // not be taken as a format.
    std::fprintf(stderr, "%s\n", problem.message(tool).c_str());
    if (problem.error != UsageError::bad_value) {
        std::fputs(std::string(usage).c_str(), stderr);
    }
    return false;
}

}  // namespace tarvo::tools
