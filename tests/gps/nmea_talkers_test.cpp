// The parser with the talkers of every satellite system: the same sentence
// table for each, one satellite list and one count of satellites used for all
// of them, the epoch rule across talkers, and the question the GP-only parser
// raises when a receiver talks through other talkers alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "gps/nmea_parser.h"
#include "gps_test_support.h"

namespace tarvo::gps {
namespace {

using test::bytes_of;
using test::ManualClock;
using test::nmea;
using test::RecordingTarget;

class NmeaTalkersTest : public ::testing::Test {
  protected:
    NmeaTalkersTest() {
        ManualClock::now = 1000;
        parser.reset();
    }

    GpsFix parse(const std::string& sentence) {
        GpsFix fix;
        parser.parseChunk(bytes_of(sentence), sentence.size(), fix);
        return fix;
    }
    FeedResult feed(const std::string& block) { return parser.feed(bytes_of(block), block.size()); }

    std::vector<int> numbers() const {
        std::vector<int> list;
        for (const SatelliteInfo& s : target.satellites) {
            list.push_back(s.number);
        }
        return list;
    }

    std::atomic<bool> all{true};
    RecordingTarget target;
    NmeaParser parser{target, &ManualClock::ticks, &all};
};

// Each sentence of the table under every talker: read when all talkers are,
// and under GP alone otherwise. Talkers of no satellite system never.
TEST_F(NmeaTalkersTest, EveryTalkerSharesTheSentenceTable) {
    struct Case {
        const char* sentence;  // after the talker
        std::uint32_t flag;    // what it sets
    };
    const Case sentences[] = {
        {"RMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W", Speed},
        {"RMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W", Time},
        {"GGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", Altitude},
        {"GGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", Position},
        {"GLL,4916.45,N,12311.12,W,225444,A", Position},
        {"GSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1", Vdop},
        {"GSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1", FixType},
    };
    struct Talker {
        const char* name;
        bool system;
    };
    const Talker talkers[] = {{"GP", true},  {"GN", true},  {"GL", true}, {"GA", true},
                              {"GB", true},  {"BD", true},  {"GQ", true}, {"II", false},
                              {"EC", false}, {"GI", false}, {"P", false}};
    for (const bool on : {false, true}) {
        all = on;
        for (const Talker& t : talkers) {
            for (const Case& c : sentences) {
                const std::string body = std::string(t.name) + c.sentence;
                const bool read = t.system && (on || std::string(t.name) == "GP");
                EXPECT_EQ(parse(nmea(body)).has(c.flag), read) << body << " all talkers " << on;
            }
        }
    }
}

TEST_F(NmeaTalkersTest, GsvOfEverySystemFillsOneListWithUniqueNumbers) {
    feed(nmea("GPGSV,2,1,05,05,01,047,,10,29,224,11,13,22,062,23,15,40,094,,1") +
         nmea("GPGSV,2,2,05,44,45,171,45,1") +
         nmea("GLGSV,1,1,02,66,09,027,,03,56,054,40,1") +  // 3: a GLONASS slot number
         nmea("GAGSV,1,1,02,05,42,071,39,36,08,098,,7") + nmea("GBGSV,1,1,01,05,03,328,,1") +
         nmea("BDGSV,1,1,01,37,36,091,24,0") + nmea("GQGSV,1,1,01,02,20,100,30") + "$");
    EXPECT_EQ(target.begins, 0) << "nothing is handed on while the groups come in";
    feed(nmea("GNGLL,3806.62964,N,12237.61382,W,223745.00,A,D") + "$");
    EXPECT_EQ(target.begins, 1);
    EXPECT_EQ(target.ends, 1);
    EXPECT_EQ(target.last_begin_count, 12);
    EXPECT_EQ(numbers(), (std::vector<int>{5, 10, 13, 15, 44, 66, 67, 305, 336, 405, 437, 194}))
        << "also without the last satellite's signal id, GQ's list comes whole";
    EXPECT_EQ(target.satellites[1], (SatelliteInfo{10, 29, 224, 11}));
    EXPECT_EQ(target.satellites[6], (SatelliteInfo{67, 56, 54, 40}));
}

TEST_F(NmeaTalkersTest, EachGroupKeepsItsLatestReportUntilItStopsComing) {
    const std::string gp = nmea("GPGSV,1,1,02,05,01,047,20,10,29,224,11");
    const std::string gl = nmea("GLGSV,1,1,01,70,09,027,30");
    const std::string other = nmea("GPZDA,223745.00,11,07,2020,00,00");
    feed(gp + gl + other + "$");
    EXPECT_EQ(numbers(), (std::vector<int>{5, 10, 70}));
    // GLONASS left out of a second: its last report stays on the list.
    feed(nmea("GPGSV,1,1,01,07,01,047,20") + other + "$");
    EXPECT_EQ(numbers(), (std::vector<int>{70, 7}));
    ManualClock::now += MergedSky::k_keep_ms + 1;
    feed(nmea("GPGSV,1,1,01,08,01,047,20") + other + "$");
    EXPECT_EQ(numbers(), (std::vector<int>{8})) << "a system not heard of for long is gone";
}

// Receivers that report each signal apart (L1 and L5, say) name the signal
// after the last satellite: one entry per satellite, with its best signal.
TEST_F(NmeaTalkersTest, ASatelliteOnSeveralSignalsIsListedOnce) {
    feed(nmea("GPGSV,1,1,02,05,40,047,20,10,29,224,31,1") +
         nmea("GPGSV,1,1,02,05,40,047,35,12,,,25,8") + nmea("GPZDA,1,2,3") + "$");
    ASSERT_EQ(numbers(), (std::vector<int>{5, 10, 12}));
    EXPECT_EQ(target.satellites[0].snr, 35);
    EXPECT_EQ(target.satellites[1].snr, 31);
}

TEST_F(NmeaTalkersTest, SatellitesUsedAreTheUnionOfTheEpochsGsaLists) {
    const auto gsa = [](const char* numbers, const char* system) {
        return nmea(std::string("GNGSA,A,3,") + numbers + ",0.99,0.54,0.83," + system);
    };
    // GPS 5 and Galileo 5 are two satellites; GPS 13 is listed twice.
    const std::string epoch = gsa("05,13,13,,,,,,,,,", "1") + gsa("05,03,,,,,,,,,,", "3") +
                              gsa("82,73,74,,,,,,,,,", "2") + gsa("32,28,,,,,,,,,,", "4");
    const std::string gga12 =
        nmea("GNGGA,223745.00,3806.62964,N,12237.61382,W,2,12,0.54,83.1,M,,M,,");
    const std::string gga04 =
        nmea("GNGGA,223745.00,3806.62964,N,12237.61382,W,2,04,0.54,83.1,M,,M,,");
    EXPECT_EQ(parse(gga04 + epoch).satellitesUsed, 9) << "GSA after GGA";
    parser.commitPendingFix();
    EXPECT_EQ(parse(epoch + gga04).satellitesUsed, 9) << "GSA before GGA";
    parser.commitPendingFix();
    EXPECT_EQ(parse(epoch + gga12).satellitesUsed, 12) << "GGA counts more";
    parser.commitPendingFix();
    EXPECT_EQ(parse(gsa("05,,,,,,,,,,,", "1")).satellitesUsed, 1) << "a new epoch counts anew";

    // The same sentences by default: GN is not read, GP's GSA lists nothing.
    all = false;
    parser.commitPendingFix();
    EXPECT_FALSE(parse(epoch).has(SatellitesUsed));
    EXPECT_FALSE(parse(nmea("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1")).has(SatellitesUsed));
}

// Talkers without NMEA 4.10's system id: GLGSA numbers slots like GLGSV.
TEST_F(NmeaTalkersTest, GsaWithoutSystemIdNumbersByItsTalker) {
    const GpsFix fix = parse(nmea("GPGSA,A,3,03,19,,,,,,,,,,,2.75,2.56,1.00") +
                             nmea("GLGSA,A,3,03,19,,,,,,,,,,,2.75,2.56,1.00") +
                             nmea("GNGSA,A,3,88,87,03,,,,,,,,,,2.75,2.56,1.00"));
    EXPECT_EQ(fix.satellitesUsed, 6);  // 3, 19, 67, 83, 88, 87
}

// A receiver sends RMC, GGA and GLL of one epoch through different talkers,
// the same time in each: one commit per epoch, and a talker with an empty time
// field (no fix yet) does not cut the epoch in two.
TEST_F(NmeaTalkersTest, TalkersOfOneEpochCommitOnce) {
    const auto epoch = [](const char* time) {
        const std::string t = time;
        return nmea("GPGGA," + t + ",5541.1956,N,03737.2877,E,1,5,4.87,66.2,M,14.5,M,,") +
               nmea("GNGSA,A,3,03,19,27,13,,,,,,,,,4.97,4.87,1.00") +
               nmea("GNRMC," + t + ",A,5541.1956,N,03737.2877,E,0.52,301.26,260514,,,A") +
               nmea("GLGLL,5541.1956,N,03737.2877,E,,A") +
               nmea("GNGLL,5541.1956,N,03737.2877,E," + t + ",A");
    };
    feed(epoch("081412.000") + epoch("081413.000") + epoch("081414.000") + "$");
    ASSERT_EQ(target.commits.size(), 3u);  // the empty start, then two whole epochs
    EXPECT_EQ(target.commits[0].flags, 0u);
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_TRUE(target.commits[i].has(Time | Position | Speed | Altitude | SatellitesUsed));
    }
}

TEST_F(NmeaTalkersTest, TheSwitchActsOnTheNextSentence) {
    const std::string rmc = nmea("GNRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,,");
    all = false;
    EXPECT_FALSE(parse(rmc).has(Position));
    all = true;
    EXPECT_TRUE(parse(rmc).has(Position));
    NmeaParser gp_only(target, &ManualClock::ticks);
    GpsFix fix;
    gp_only.parseChunk(bytes_of(rmc), rmc.size(), fix);
    EXPECT_FALSE(fix.has(Position)) << "a parser without a switch reads GP alone";
}

// By default: valid positions of another talker in three seconds, and none
// from GP, raise the question once for the parser's life.
TEST_F(NmeaTalkersTest, OtherTalkersAloneRaiseTheQuestionOnce) {
    all = false;
    const auto rmc = [](const std::string& talker, int second, char status = 'A') {
        return nmea(talker + "RMC,1235" + std::to_string(10 + second) + "," + status +
                    ",4807.038,N,01131.000,E,022.4,084.4,230394,,");
    };
    const auto gga = [](const std::string& talker, int second, char quality = '1') {
        return nmea(talker + "GGA,1235" + std::to_string(10 + second) + ",4807.038,N,01131.000,E," +
                    quality + ",08,0.9,545.4,M,46.9,M,,");
    };
    struct Case {
        const char* what;
        std::string stream;
        int questions;
    };
    const Case cases[] = {
        {"GN positions in three seconds", rmc("GN", 0) + rmc("GN", 1) + gga("GN", 2), 1},
        {"the same second thrice", rmc("GN", 0) + gga("GN", 0) + rmc("GN", 0), 0},
        {"two seconds", rmc("GN", 0) + rmc("GN", 1), 0},
        {"many seconds ask once",
         rmc("GL", 0) + rmc("GA", 1) + rmc("GB", 2) + rmc("BD", 3) + rmc("GQ", 4) + rmc("GN", 5),
         1},
        {"invalid positions",
         rmc("GN", 0, 'V') + gga("GN", 1, '0') + rmc("GN", 2, 'V') + gga("GN", 3, '0'), 0},
        {"a GP position came first", gga("GP", 0) + rmc("GN", 0) + rmc("GN", 1) + rmc("GN", 2), 0},
        {"a GP position came meanwhile",
         rmc("GN", 0) + gga("GP", 1) + rmc("GN", 1) + rmc("GN", 2) + rmc("GN", 3), 0},
        {"talkers of no satellite system", rmc("II", 0) + rmc("EC", 1) + rmc("II", 2), 0},
    };
    for (const Case& c : cases) {
        RecordingTarget seen;
        NmeaParser fresh(seen, &ManualClock::ticks, &all);
        fresh.reset();
        const std::string stream = c.stream + "$";
        fresh.feed(bytes_of(stream), stream.size());
        EXPECT_EQ(seen.other_talkers_questions, c.questions) << c.what;
        EXPECT_TRUE(std::none_of(seen.commits.begin(), seen.commits.end(),
                                 [](const GpsFix& f) { return f.has(Speed); }))
            << c.what << ": other talkers stay unread";
    }
    all = true;
    RecordingTarget seen;
    NmeaParser reading_all(seen, &ManualClock::ticks, &all);
    const std::string stream = rmc("GN", 0) + rmc("GN", 1) + rmc("GN", 2) + rmc("GN", 3) + "$";
    reading_all.feed(bytes_of(stream), stream.size());
    EXPECT_EQ(seen.other_talkers_questions, 0) << "nothing to ask while every talker is read";
}

}  // namespace
}  // namespace tarvo::gps
