// Real receivers: `tarvo-nmea parse` (the program's own parser and epoch
// rules) against gpsd's reading of the same logs (their .chk files).
//
// Each log is read twice where it matters: as the program reads it by
// default, and with "AcceptAllTalkers" on (`--all-talkers`).
//
// Where we are meant to differ:
// - By default only GP-talker sentences count: a receiver sending GNRMC gives
//   us no time, speed or course (bu353-glonass), a multi-system receiver no
//   position at all (u-blox, Quectel) but the question whether to read its
//   other talkers; and SDHDG is not our HCHDG.
// - With every talker read, the Quectel log (5 fixes a second, far more than
//   a 4800 bit/s line carries) runs past our 6 s commit within a second on
//   the tool's clock, so some of its seconds give two fixes, each at the time
//   of a report of gpsd's.
// - A fix carries the time of its RMC sentence only; fixes of epochs without
//   RMC (GGA or GLL alone, RMC with status V) carry a position but no time,
//   so they are matched by position among gpsd's reports instead.
// - Our epoch closes at each change of the time stamp of RMC, GGA or GLL.
//   The Garmin 48 stamps its GLL one second after RMC and GGA, and gpsd
//   reports the cycle with the later GLL time, so there a fix is matched with
//   the next report after its time. Its PGRMZ altitude then falls into our next
//   (untimed) epoch while gpsd puts it into the reported cycle, and gpsd
//   drops the track of this standing receiver: altitude and course are not
//   compared there.
// - Sentences gpsd accepts without a checksum or that we drop as glued are
//   not compared; only the values both readings have.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"

namespace {

std::optional<double> json_number(const std::string& line, const std::string& key) {
    const std::regex pattern("\"" + key + "\":(-?[0-9.eE+-]+)");
    std::smatch m;
    if (!std::regex_search(line, m, pattern)) {
        return std::nullopt;
    }
    return std::stod(m[1].str());
}

std::optional<std::string> json_text(const std::string& line, const std::string& key) {
    const std::regex pattern("\"" + key + "\":\"([^\"]*)\"");
    std::smatch m;
    if (!std::regex_search(line, m, pattern)) {
        return std::nullopt;
    }
    return m[1].str();
}

std::vector<std::string> run_parse(const std::string& log, bool all_talkers = false) {
    const std::string command = std::string(TARVO_PROGRAM_DIR) + "/tarvo-nmea parse " +
                                (all_talkers ? "--all-talkers '" : "'") + log + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::vector<std::string> lines;
    if (!pipe) {
        return lines;
    }
    char buffer[8192];
    std::string line;
    while (std::fgets(buffer, sizeof buffer, pipe.get())) {
        line += buffer;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            lines.push_back(line);
            line.clear();
        }
    }
    return lines;
}

struct Report {
    std::string line;
    std::optional<double> lat, lon;
};

struct GpsdReading {
    std::map<std::string, std::vector<std::string>> by_time;  // TPV lines
    std::vector<Report> positions;
};

GpsdReading read_chk(const std::string& path) {
    GpsdReading reading;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("{\"class\":\"TPV\"", 0) != 0) {
            continue;
        }
        if (const auto time = json_text(line, "time")) {
            reading.by_time[*time].push_back(line);
        }
        const auto lat = json_number(line, "lat");
        const auto lon = json_number(line, "lon");
        if (lat && lon) {
            reading.positions.push_back({line, lat, lon});
        }
    }
    return reading;
}

// The last value gpsd reported for `key` at that time (it reports after
// every sentence, so the last one holds the whole cycle).
std::optional<double> last_value(const std::vector<std::string>& reports, const char* key) {
    std::optional<double> value;
    for (const std::string& r : reports) {
        if (const auto v = json_number(r, key)) {
            value = v;
        }
    }
    return value;
}

struct LogCase {
    const char* name;
    int timed_fixes;        // fixes of ours that carry a time (all must match)
    int untimed_positions;  // fixes with a position but no time
    int checksum_errors;
    bool gll_later = false;  // also the altitude and course exception above
    bool all_talkers = false;
    bool asks = false;  // the program would ask whether to read every talker
};

class RealReceiverLog : public ::testing::TestWithParam<LogCase> {};

TEST_P(RealReceiverLog, FixesAgreeWithGpsd) {
    const LogCase& c = GetParam();
    const std::string log = std::string(TARVO_TEST_DATA) + "/nmea/" + c.name;
    const std::vector<std::string> ours = run_parse(log, c.all_talkers);
    ASSERT_FALSE(ours.empty()) << "tarvo-nmea produced nothing for " << c.name;
    const GpsdReading gpsd = read_chk(log + ".chk");

    int timed = 0;
    int untimed = 0;
    int questions = 0;
    for (const std::string& fix : ours) {
        questions += fix == "{\"type\":\"otherTalkersOnly\"}";
        if (fix.find("\"type\":\"fix\"") == std::string::npos) {
            continue;
        }
        const auto time = json_text(fix, "time");
        const auto lat = json_number(fix, "latitude");
        const auto lon = json_number(fix, "longitude");
        if (!time) {
            if (!lat) {
                continue;
            }
            ++untimed;
            const bool seen =
                std::any_of(gpsd.positions.begin(), gpsd.positions.end(), [&](const Report& r) {
                    return std::fabs(*r.lat - *lat) < 2e-5 && std::fabs(*r.lon - *lon) < 2e-5;
                });
            EXPECT_TRUE(seen) << c.name << ": position of " << fix << " not reported by gpsd";
            continue;
        }
        ++timed;
        std::vector<std::string> reports;
        const auto append = [&](const std::string& at) {
            if (const auto found = gpsd.by_time.find(at); found != gpsd.by_time.end()) {
                reports.insert(reports.end(), found->second.begin(), found->second.end());
            }
        };
        append(*time);
        if (c.gll_later) {
            // gpsd's report of this cycle: the first after our RMC time.
            const auto next = gpsd.by_time.upper_bound(*time);
            if (next != gpsd.by_time.end()) {
                append(next->first);
            }
        }
        ASSERT_FALSE(reports.empty()) << c.name << ": no gpsd report at " << *time;
        const struct {
            const char* ours;
            const char* theirs;
            double scale;  // ours × scale = theirs
            double tolerance;
        } fields[] = {
            {"latitude", "lat", 1.0, 2e-5},    {"longitude", "lon", 1.0, 2e-5},
            {"altitude", "altMSL", 1.0, 0.05}, {"speed", "speed", 1 / 3.6, 0.01},
            {"course", "track", 1.0, 0.05},
        };
        for (const auto& f : fields) {
            const auto mine = json_number(fix, f.ours);
            const bool garmin_exception = c.gll_later && (std::string(f.ours) == "altitude" ||
                                                          std::string(f.ours) == "course");
            if (!mine || garmin_exception) {
                continue;
            }
            const auto theirs = last_value(reports, f.theirs);
            ASSERT_TRUE(theirs.has_value())
                << c.name << " " << *time << ": gpsd has no " << f.theirs;
            EXPECT_NEAR(*mine * f.scale, *theirs, f.tolerance)
                << c.name << " " << *time << " " << f.ours;
        }
    }
    EXPECT_EQ(timed, c.timed_fixes) << c.name;
    EXPECT_EQ(untimed, c.untimed_positions) << c.name;
    EXPECT_EQ(questions, c.asks ? 1 : 0) << c.name;
    const std::string& summary = ours.back();
    EXPECT_EQ(json_number(summary, "checksumErrors"), c.checksum_errors) << c.name;
    EXPECT_EQ(json_number(summary, "failures"), 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Logs, RealReceiverLog,
    ::testing::Values(LogCase{"bu353s4.log", 24, 0, 0}, LogCase{"nd-1005.log", 15, 0, 0},
                      LogCase{"mt3339.log", 29, 0, 0}, LogCase{"gr601-w.log", 8, 1, 0},
                      LogCase{"garmin48.log", 7, 6, 0, true}, LogCase{"foretrex-201.log", 6, 0, 0},
                      LogCase{"gp-320fw-2019-04-07-coldboot.log", 1, 1, 36},
                      LogCase{"firefly-II.log", 22, 0, 23}, LogCase{"cat-ms352.log", 20, 0, 0},
                      LogCase{"eXplorist110.log", 0, 0, 0}, LogCase{"bu353-glonass.log", 0, 8, 0},
                      // The multi-system receivers, read by default and whole.
                      LogCase{"ublox-neo-m9n-nmea.log", 0, 0, 0, false, false, true},
                      LogCase{"quectel-l76k-nmea.log", 0, 0, 0, false, false, true},
                      LogCase{"ublox-neo-m9n-nmea.log", 60, 0, 0, false, true},
                      LogCase{"quectel-l76k-nmea.log", 60, 0, 0, false, true},
                      LogCase{"bu353-glonass.log", 9, 0, 0, false, true},
                      // A GP receiver reads the same with every talker.
                      LogCase{"bu353s4.log", 24, 0, 0, false, true},
                      LogCase{"garmin48.log", 7, 6, 0, true, true}),
    [](const ::testing::TestParamInfo<LogCase>& info) {
        std::string name = info.param.name;
        name = name.substr(0, name.find(".log"));
        if (info.param.all_talkers) {
            name += "_all_talkers";
        }
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

// The marine plotter: depth from DPT and DBT, water temperature never (its
// MTW fields are empty), heading not (it comes as SDHDG).
TEST(RealReceiverLog, MarinePlotterDepth) {
    const std::vector<std::string> ours =
        run_parse(std::string(TARVO_TEST_DATA) + "/nmea/bundg_zeus_9.log");
    int with_depth = 0;
    for (const std::string& fix : ours) {
        if (const auto depth = json_number(fix, "depth")) {
            ++with_depth;
            EXPECT_GT(*depth, 0.0);
            EXPECT_LT(*depth, 100.0);
        }
        EXPECT_EQ(fix.find("waterTemperature"), std::string::npos);
    }
    EXPECT_GT(with_depth, 100);
}

}  // namespace

// The satellites page's list from a four-system receiver: one list a second
// with every system in it, each satellite once, GLONASS in 65-96, Galileo in
// 301-336 and BeiDou in 401-463; read by default, the GPS and SBAS ones alone.
TEST(RealReceiverLog, EverySystemFillsOneSatelliteList) {
    const std::string log = std::string(TARVO_TEST_DATA) + "/nmea/ublox-neo-m9n-nmea.log";
    for (const bool all_talkers : {false, true}) {
        int sets = 0;
        for (const std::string& line : run_parse(log, all_talkers)) {
            if (line.rfind("{\"type\":\"satellites\"", 0) != 0) {
                continue;
            }
            ++sets;
            std::map<std::string, int> systems;
            std::vector<int> numbers;
            const std::regex number("\"number\":([0-9]+)");
            for (auto m = std::sregex_iterator(line.begin(), line.end(), number);
                 m != std::sregex_iterator(); ++m) {
                const int n = std::stoi((*m)[1].str());
                numbers.push_back(n);
                ++systems[n <= 64                ? "gps"
                          : n <= 96              ? "glonass"
                          : n >= 301 && n <= 336 ? "galileo"
                          : n >= 401 && n <= 463 ? "beidou"
                                                 : "other"];
            }
            std::vector<int> sorted = numbers;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << line;
            if (all_talkers) {
                EXPECT_EQ(numbers.size(), 43u) << line;
                EXPECT_EQ(systems["gps"], 16) << line;
                EXPECT_EQ(systems["glonass"], 10) << line;
                EXPECT_EQ(systems["galileo"], 10) << line;
                EXPECT_EQ(systems["beidou"], 7) << line;
            } else {
                EXPECT_EQ(numbers.size(), 16u) << line;
                EXPECT_EQ(systems["gps"], 16) << line;
            }
            EXPECT_EQ(systems["other"], 0) << line;
        }
        EXPECT_EQ(sets, 61) << "one list a second, all talkers " << all_talkers;
    }
}

// With every talker the epoch's GSA lists of all four systems count (23 to 25
// satellites used where GGA says 12), each satellite once.
TEST(RealReceiverLog, SatellitesUsedAreTheUnionOfEverySystemsGsa) {
    const std::string log = std::string(TARVO_TEST_DATA) + "/nmea/ublox-neo-m9n-nmea.log";
    // The log's own lists: (system id, number) pairs per second of GNRMC.
    std::map<std::string, std::set<std::pair<std::string, std::string>>> listed;
    std::ifstream in(log);
    std::string second;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::stringstream split(line.substr(0, line.find('*')));
        for (std::string f; std::getline(split, f, ',');) {
            fields.push_back(f);
        }
        if (fields.size() > 1 && fields[0] == "$GNRMC") {
            second = fields[1].substr(0, 6);
        } else if (fields.size() > 18 && fields[0] == "$GNGSA" && !second.empty()) {
            for (std::size_t i = 3; i <= 14; ++i) {
                if (!fields[i].empty()) {
                    listed[second].insert({fields[18], fields[i]});
                }
            }
        }
    }
    int fixes = 0;
    for (const std::string& line : run_parse(log, true)) {
        const auto used = json_number(line, "satellitesUsed");
        const auto time = json_text(line, "time");
        if (!used || !time) {
            continue;
        }
        ++fixes;
        // "2020-07-11T22:37:45.000Z" is the second 223745.
        const std::string at = time->substr(11, 2) + time->substr(14, 2) + time->substr(17, 2);
        EXPECT_EQ(*used, static_cast<double>(listed[at].size())) << line;
        EXPECT_GE(*used, 23) << line;
    }
    EXPECT_EQ(fixes, 60);
}
