// The tools' option table: command lines in, values in their places or the
// first thing wrong with the line out.

#include "common/option_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace tarvo::tools {
namespace {

// What a tool of every kind of option would read.
struct Parsed {
    std::string map;
    std::string store;
    bool loop = false;
    std::string out;
    // -1 lies outside the accepted range of 0 to 17, so it shows that the option was not given.
    int zoom = -1;
    int angle = 0;
    // An empty optional tells "not given" apart from every value the option could read.
    std::optional<long long> fixes;
    std::optional<double> tile;
    LatLon from;
    unsigned baud = 4800;
};

struct Outcome {
    UsageProblem problem;
    Parsed parsed;
};

// Runs one command line through a table that has each kind of option, and returns the problem
// together with the values.
Outcome parse(const std::vector<std::string>& line) {
    Outcome outcome;
    // The table writes through references to these fields, so this must be a reference to the
    // returned object and not a copy of it.
    Parsed& p = outcome.parsed;
    const Option options[] = {
        Option::flag("--loop", p.loop),
        Option::text("-o", p.out),
        Option::whole("--zoom", p.zoom, 0, 17),
        Option::whole("--angle", p.angle, -360, 360),
        Option::whole("--fixes", p.fixes, 1, LLONG_MAX).wants("a count of 1 or more"),
        Option::number("--tile-deg", p.tile, 0.001, 90),
        Option::position("--from", p.from),
        Option::custom("--baud", "4800 or 9600",
                       [&p](std::string_view v) {
                           long long n = 0;
                           // read_whole has to take the whole text, so "4800x" is refused before
                           // the two permitted rates are compared.
                           if (!Option::read_whole(v, n) || (n != 4800 && n != 9600)) {
                               return false;
                           }
                           p.baud = static_cast<unsigned>(n);
                           return true;
                       }),
    };
    // The false makes STORE optional, while a line without MAP is reported as missing_argument.
    // Arguments fill these places in order.
    const Argument arguments[] = {{"MAP", p.map}, {"STORE", p.store, false}};
    // The views point into the strings of the line, which outlive the parsing.
    const std::vector<std::string_view> args(line.begin(), line.end());
    outcome.problem = parse_command_line(args, options, arguments);
    return outcome;
}

TEST(OptionTable, ReadsOptionsAndArgumentsInAnyOrder) {
    struct Case {
        std::vector<std::string> line;
        std::string map;
        std::string store;
        int zoom;
    };
    // An option that wants a value takes the next word, so in "--zoom 3 m.trv" the 3 never counts
    // as MAP. Zoom is -1 wherever the line doesn't set it.
    const Case cases[] = {
        {{"m.trv"}, "m.trv", "", -1},
        {{"m.trv", "s.bin"}, "m.trv", "s.bin", -1},
        {{"--zoom", "3", "m.trv"}, "m.trv", "", 3},
        {{"m.trv", "--zoom", "3", "s.bin"}, "m.trv", "s.bin", 3},
        {{"m.trv", "--zoom", "3", "--zoom", "4"}, "m.trv", "", 4},  // the last one counts
        {{"m.trv", "--zoom", "+5"}, "m.trv", "", 5},                // as strtol took it
        {{"m.trv", "--zoom", " 7"}, "m.trv", "", 7},
        {{"--", "-odd.trv"}, "-odd.trv", "", -1},  // "--" ends the options
        {{"-", "--zoom", "1"}, "-", "", 1},        // "-" alone is an argument
    };
    for (const Case& c : cases) {
        const Outcome o = parse(c.line);
        // A problem converts to true when something is wrong, so false means that the line was
        // accepted.
        EXPECT_FALSE(o.problem) << c.line.front() << ": " << o.problem.message("tool");
        EXPECT_EQ(o.parsed.map, c.map) << c.line.front();
        EXPECT_EQ(o.parsed.store, c.store) << c.line.front();
        EXPECT_EQ(o.parsed.zoom, c.zoom) << c.line.front();
    }
}

TEST(OptionTable, ValuesGoWhereTheTableSays) {
    // The word after an option is its value even when it starts with a dash, as -out.png and -30
    // do here. The position may have a space after its comma.
    const Outcome o = parse({"--loop", "m.trv", "-o", "-out.png", "--angle", "-30", "--fixes", "3",
                             "--tile-deg", "0.25", "--from", "55.75, 37.62", "--baud", "9600"});
    ASSERT_FALSE(o.problem) << o.problem.message("tool");
    EXPECT_TRUE(o.parsed.loop);
    EXPECT_EQ(o.parsed.out, "-out.png") << "a value may start with '-'";
    EXPECT_EQ(o.parsed.angle, -30);
    EXPECT_EQ(o.parsed.fixes, 3);
    // 0.25 is exact in binary, so plain equality works here; 37.62 is not, so the position is
    // compared with a small tolerance.
    EXPECT_EQ(o.parsed.tile, 0.25);
    EXPECT_DOUBLE_EQ(o.parsed.from.latitude, 55.75);
    EXPECT_DOUBLE_EQ(o.parsed.from.longitude, 37.62);
    EXPECT_EQ(o.parsed.baud, 9600u);
    // A second, bare line shows that options left out keep their defaults: the flag stays false
    // and the optionals stay empty.
    const Outcome plain = parse({"m.trv"});
    EXPECT_FALSE(plain.parsed.loop);
    EXPECT_FALSE(plain.parsed.fixes);
    EXPECT_FALSE(plain.parsed.tile);
}

TEST(OptionTable, TheFirstProblemIsNamed) {
    struct Case {
        std::vector<std::string> line;
        UsageError error;
        const char* subject;
        const char* value;
    };
    // The zoom cases sit just outside both ends of 0 to 17, and the long row of nines exceeds even
    // long long. NaN needs a case of its own because it compares false with both limits, so a
    // check for "below or above" alone would accept it. The last line has three faults, a bad
    // value, an unknown option and no MAP, and the leftmost is reported.
    const Case cases[] = {
        {{}, UsageError::missing_argument, "MAP", ""},
        {{"--zoom", "3"}, UsageError::missing_argument, "MAP", ""},
        {{"m.trv", "s.bin", "x"}, UsageError::extra_argument, "x", ""},
        {{"m.trv", "--zom", "3"}, UsageError::unknown_option, "--zom", ""},
        {{"m.trv", "-x"}, UsageError::unknown_option, "-x", ""},
        {{"m.trv", "--zoom"}, UsageError::missing_value, "--zoom", ""},
        {{"m.trv", "--zoom", "18"}, UsageError::bad_value, "--zoom", "18"},
        {{"m.trv", "--zoom", "-1"}, UsageError::bad_value, "--zoom", "-1"},
        {{"m.trv", "--zoom", "x"}, UsageError::bad_value, "--zoom", "x"},
        {{"m.trv", "--zoom", "5x"}, UsageError::bad_value, "--zoom", "5x"},
        {{"m.trv", "--zoom", ""}, UsageError::bad_value, "--zoom", ""},
        {{"m.trv", "--zoom", "99999999999999999999"},
         UsageError::bad_value,
         "--zoom",
         "99999999999999999999"},
        {{"m.trv", "--fixes", "0"}, UsageError::bad_value, "--fixes", "0"},
        {{"m.trv", "--tile-deg", "0"}, UsageError::bad_value, "--tile-deg", "0"},
        {{"m.trv", "--tile-deg", "0.25x"}, UsageError::bad_value, "--tile-deg", "0.25x"},
        {{"m.trv", "--tile-deg", "nan"}, UsageError::bad_value, "--tile-deg", "nan"},
        {{"m.trv", "--tile-deg", "inf"}, UsageError::bad_value, "--tile-deg", "inf"},
        {{"m.trv", "--from", "91,0"}, UsageError::bad_value, "--from", "91,0"},
        {{"m.trv", "--from", "0,180.5"}, UsageError::bad_value, "--from", "0,180.5"},
        {{"m.trv", "--from", "55.75;37.62"}, UsageError::bad_value, "--from", "55.75;37.62"},
        {{"m.trv", "--from", "55.75,37.62 "}, UsageError::bad_value, "--from", "55.75,37.62 "},
        {{"m.trv", "--from", "55.75"}, UsageError::bad_value, "--from", "55.75"},
        {{"m.trv", "--baud", "4800x"}, UsageError::bad_value, "--baud", "4800x"},
        {{"--zoom", "x", "--zom"}, UsageError::bad_value, "--zoom", "x"},  // in order
    };
    for (const Case& c : cases) {
        // back() must not be called on an empty line, so that case gets a label of its own for the
        // failure text.
        const std::string line = c.line.empty() ? "(nothing)" : c.line.back();
        const UsageProblem problem = parse(c.line).problem;
        EXPECT_EQ(problem.error, c.error) << line;
        EXPECT_EQ(problem.subject, c.subject) << line;
        EXPECT_EQ(problem.value, c.value) << line;
    }
}

TEST(OptionTable, RequiredOptionsMustBeGiven) {
    LatLon centre;
    int zoom = -1;
    std::string out;
    const Option options[] = {
        Option::position("--center", centre).required(),
        Option::whole("--zoom", zoom, 0, 17).required(),
        Option::text("-o", out),
    };
    const std::vector<std::string_view> without_zoom = {"--center", "1,2"};
    // The missing zoom is reported although -o is absent too, because only options marked
    // required() have to be given. The empty list means that this command takes no arguments.
    const UsageProblem problem = parse_command_line(without_zoom, options, {});
    EXPECT_EQ(problem.error, UsageError::missing_option);
    EXPECT_EQ(problem.subject, "--zoom");
    // The same options in the opposite order are accepted, so the order in the table does not bind
    // the command line.
    const std::vector<std::string_view> both = {"--zoom", "2", "--center", "1,2"};
    EXPECT_FALSE(parse_command_line(both, options, {}));
}

TEST(OptionTable, MessagesSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> line;
        const char* message;
    };
    // The text set with wants() replaces the range that would otherwise be described, as --fixes
    // shows. A missing value gives the same sentence as a bad one, without the "not" part.
    const Case cases[] = {
        {{"m.trv", "--zoom", "x"}, "tool: --zoom wants a whole number from 0 to 17, not \"x\""},
        {{"m.trv", "--fixes", "0"}, "tool: --fixes wants a count of 1 or more, not \"0\""},
        {{"m.trv", "--tile-deg", "100"},
         "tool: --tile-deg wants a number from 0.001 to 90, not \"100\""},
        {{"m.trv", "--from", "x"},
         "tool: --from wants LAT,LON in degrees, latitude -90 to 90, longitude -180 to 180, not "
         "\"x\""},
        {{"m.trv", "--zoom"}, "tool: --zoom wants a whole number from 0 to 17"},
        {{"m.trv", "--zom"}, "tool: unknown option --zom"},
        {{}, "tool: MAP is missing"},
        {{"m.trv", "s.bin", "x"}, "tool: one argument too many: x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse(c.line).problem.message("tool"), c.message);
    }
    // Built by hand because the table in parse() has no required option and so can't produce this
    // error.
    const UsageProblem missing{UsageError::missing_option, "--zoom"};
    EXPECT_EQ(missing.message("tool"), "tool: --zoom must be given");
    // A default UsageProblem stands for no error and has an empty message.
    EXPECT_EQ(UsageProblem{}.message("tool"), "");
}

TEST(OptionTable, ACommandLineTellsTheUsageUnlessOnlyAValueIsWrong) {
    int zoom = -1;
    std::string map;
    const Option options[] = {Option::whole("--zoom", zoom, 0, 17)};
    const Argument arguments[] = {{"MAP", map}};
    // Joins the tool's name, its usage text and both tables, so that read() can parse a line,
    // print what is wrong and return whether the line was good.
    const CommandLine line{"tool", "usage: tool MAP [--zoom STEP]\n", options, arguments};
    struct Case {
        std::vector<std::string_view> args;
        bool ok;
        const char* printed;
    };
    // A bad value prints its message alone, while an unknown option or a missing argument is
    // followed by the usage text. A good line prints nothing.
    const Case cases[] = {
        {{"m.trv", "--zoom", "2"}, true, ""},
        {{"m.trv", "--zoom", "20"},
         false,
         "tool: --zoom wants a whole number from 0 to 17, not \"20\"\n"},
        {{"m.trv", "--size", "2"},
         false,
         "tool: unknown option --size\nusage: tool MAP [--zoom STEP]\n"},
        {{}, false, "tool: MAP is missing\nusage: tool MAP [--zoom STEP]\n"},
    };
    for (const Case& c : cases) {
        // Each capture must be ended by GetCapturedStderr before the next one starts, as
        // googletest allows only one at a time.
        testing::internal::CaptureStderr();
        EXPECT_EQ(line.read(c.args), c.ok) << c.printed;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.printed);
    }
}

}  // namespace
}  // namespace tarvo::tools
