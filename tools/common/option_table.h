#pragma once

// The tools' command lines, declared as tables: each option with its name,
// whether it takes a value, where the value goes and what it must be, then
// the positional arguments in order. Options and arguments come in any
// order; an option that takes a value takes the next argument, whatever it
// is ("--angle -30"); "--" ends the options, and "-" alone is an argument.
// A value is checked as it is read, so a bad one is named with what the
// option wants.

#include <concepts>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvo::tools {

// A tool's exit code for a command line it cannot take.
inline constexpr int k_bad_usage = 2;

// What is wrong with a command line.
enum class UsageError {
    none,
    unknown_option,    // a "-..." that the table does not name
    missing_value,     // an option that takes a value came last
    bad_value,         // a value that its option does not take
    missing_option,    // a required option was not given
    missing_argument,  // fewer positional arguments than required
    extra_argument,    // more positional arguments than the table names
};

// A position in degrees, given as "LAT,LON".
struct LatLon {
    double latitude = 0;
    double longitude = 0;
};

class Option {
  public:
    // Reads a value into its place; false when the option does not take it.
    using Reader = std::function<bool(std::string_view value)>;

    // `name` is a literal ("--zoom"); `into` outlives the parse.

    // Given or not.
    static Option flag(std::string_view name, bool& into);
    // Any text.
    static Option text(std::string_view name, std::string& into);
    static Option text(std::string_view name, std::optional<std::string>& into);
    // A whole number from `low` to `high`.
    template <std::integral T>
    static Option whole(std::string_view name, T& into, long long low, long long high) {
        return whole_into(name, low, high, [&into](long long n) { into = static_cast<T>(n); });
    }
    template <std::integral T>
    static Option whole(std::string_view name, std::optional<T>& into, long long low,
                        long long high) {
        return whole_into(name, low, high, [&into](long long n) { into = static_cast<T>(n); });
    }
    // A number from `low` to `high`.
    static Option number(std::string_view name, double& into, double low, double high);
    static Option number(std::string_view name, std::optional<double>& into, double low,
                         double high);
    // "LAT,LON" in degrees, latitude within ±90, longitude within ±180.
    static Option position(std::string_view name, LatLon& into);
    static Option position(std::string_view name, std::optional<LatLon>& into);
    // A value that `read` takes; `wants` says what that is.
    static Option custom(std::string_view name, std::string_view wants, Reader read);

    // The same option, which must be given.
    Option required() const;
    // The same option, saying `what` it wants when a value is refused.
    Option wants(std::string_view what) const;

    std::string_view name() const { return name_; }
    bool takes_value() const { return takes_value_; }
    bool is_required() const { return required_; }
    const std::string& wanted() const { return wants_; }
    bool read(std::string_view value) const { return read_(value); }

    // The readers behind the options, for custom ones. Like strtol and
    // strtod, they allow blanks and a '+' in front; unlike them, nothing
    // after the number.
    static bool read_whole(std::string_view text, long long& value);
    static bool read_number(std::string_view text, double& value);
    // "LAT,LON" as the position options take it.
    static bool read_position(std::string_view text, LatLon& value);
    // "a whole number from 1 to 10", numbers in their shortest form.
    static std::string range_text(std::string_view noun, long long low, long long high);
    static std::string range_text(std::string_view noun, double low, double high);

  private:
    static Option whole_into(std::string_view name, long long low, long long high,
                             std::function<void(long long)> store);
    static Option number_into(std::string_view name, double low, double high,
                              std::function<void(double)> store);

    Option(std::string_view name, std::string wants, Reader read, bool takes_value = true)
        : name_(name),
          wants_(std::move(wants)),
          read_(std::move(read)),
          takes_value_(takes_value) {}

    std::string_view name_;
    std::string wants_;
    Reader read_;
    bool takes_value_ = true;
    bool required_ = false;
};

// A positional argument, named as the usage names it ("MAP").
struct Argument {
    std::string_view name;
    std::string& into;
    bool required = true;
};

// The first thing wrong with a command line, if any.
struct UsageProblem {
    UsageError error = UsageError::none;
    std::string subject;  // the option or the argument concerned
    std::string value;    // the value refused
    std::string wants;    // what the option takes instead

    explicit operator bool() const { return error != UsageError::none; }
    // One line: `tool`: what is wrong.
    std::string message(std::string_view tool) const;
};

// Reads `args` (without the program and command names) into the places the
// tables name.
UsageProblem parse_command_line(std::span<const std::string_view> args,
                                std::span<const Option> options,
                                std::span<const Argument> arguments);

// The arguments from `first` on.
std::vector<std::string_view> arguments_from(int argc, char** argv, int first);

// A command of a tool with several ("tarvo-wpt list ..."): its name and
// what runs it with the arguments after that name.
struct Subcommand {
    std::string_view name;
    int (*run)(std::span<const std::string_view> args);
};

// Runs the command that the first of `args` names; with none or an unknown
// one, the usage on stderr and k_bad_usage.
int run_subcommand(std::span<const std::string_view> args, std::span<const Subcommand> commands,
                   std::string_view usage);

// A tool's command line: on a problem, its message on stderr, and the usage
// after it unless the problem was a bad value; false then, and the tool
// returns k_bad_usage.
struct CommandLine {
    std::string_view tool;
    std::string_view usage;
    std::span<const Option> options;
    std::span<const Argument> arguments = {};

    bool read(std::span<const std::string_view> args) const;
};

}  // namespace tarvo::tools
