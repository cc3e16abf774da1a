/*
 * Drives an NmeaParser over hand-written sentences, with a clock that moves when a test moves it
 * and a target that records what the parser reports. The parser is entered in two ways: parseChunk
 * reads one block into a fix the caller owns, while feed takes a stream, keeps the unfinished
 * tail, cuts at each '$' and fills a pending fix inside the parser. A change of time stamp, or a
 * long enough wait, ends the epoch and sends the pending fix to the target as a commit. The last
 * test covers the number readers on their own.
 */
#include "gps/nmea_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "gps/nmea_numbers.h"
#include "gps_test_support.h"
#include "platform/clock.h"

namespace tarvo::gps {
namespace {

using test::bytes_of;
using test::ManualClock;
using test::nmea;
using test::RecordingTarget;

// Gives each test a new parser and a new recorder. The clock is static, though, so its value
// outlives a test and has to be set again for the next one.
class NmeaParserTest : public ::testing::Test {
  protected:
    // Members are built before this body runs, so the parser is built while the clock still holds
    // the last test's value. Tests that depend on ticks therefore call parser.reset() first, which
    // makes the epoch and the silence count start at 1000.
    NmeaParserTest() { ManualClock::now = 1000; }

    // One sentence parsed on its own into a fresh fix.
    GpsFix parse(const std::string& sentence) {
        // A new fix for each call means its flags show what this sentence alone set. The recorder
        // is not renewed, so commits and live positions add up over the calls of a test.
        GpsFix fix;
        parser.parseChunk(bytes_of(sentence), sentence.size(), fix);
        return fix;
    }

    // Goes through the buffer: a sentence is parsed once the '$' after it has arrived, which is
    // why most blocks below end with a lone "$".
    FeedResult feed(const std::string& block) { return parser.feed(bytes_of(block), block.size()); }

    // Declared before the parser because members are built in this order and the parser is handed
    // the target.
    RecordingTarget target;
    NmeaParser parser{target, &ManualClock::ticks};
};

// Degrees and minutes run together: 4807.038 is 48 + 7.038 / 60 = 48.1173, and 01131.000 is 11 +
// 31 / 60 = 11.516667. 47 is the right checksum for this body; two tests below rely on that.
const std::string k_gga_example =
    "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";

TEST_F(NmeaParserTest, GgaExampleGivesEveryField) {
    const GpsFix fix = parse(k_gga_example);
    // Compared as a whole, not by mask, so an extra flag fails too: GGA carries the stamp 123519
    // but must not set Time.
    EXPECT_EQ(fix.flags, Position | SatellitesUsed | Hdop | FixType | Altitude | GeoidHeight);
    EXPECT_FLOAT_EQ(fix.latitude, 48.1173f);
    EXPECT_FLOAT_EQ(fix.longitude, 11.516667f);
    EXPECT_EQ(fix.satellitesUsed, 8);
    EXPECT_FLOAT_EQ(fix.hdop, 0.9f);
    EXPECT_FLOAT_EQ(fix.altitude, 545.4f);
    EXPECT_FLOAT_EQ(fix.geoidHeight, 46.9f);
    EXPECT_EQ(fix.fixType, 3);
    EXPECT_FALSE(fix.has(DgpsAge));
    EXPECT_FALSE(fix.has(DgpsStation));
}

// One value per sentence: the field it lands in, with its flag.
TEST_F(NmeaParserTest, SentenceTableFieldsAndUnits) {
    struct Case {
        std::string body;
        // A pointer to member lets one loop check any float field. Integer fields such as
        // satellitesUsed and fixType have tests of their own.
        float GpsFix::*field;
        std::uint32_t flag;
        float expected;
    };
    // Speed goes from knots to km/h (22.4 × 1.852 = 41.4848) and feet become metres (1000 × 0.3048
    // = 304.8). West and south are negative, for the variation as well. DBT gives its depth in
    // three units, and the metres one, 12.5, is taken. The last row has a blank before -4, which
    // the reader must skip.
    const Case cases[] = {
        {"GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W", &GpsFix::speed, Speed,
         41.4848f},
        {"GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W", &GpsFix::course,
         Course, 84.4f},
        {"GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W",
         &GpsFix::magneticVariation, MagneticVariation, -3.1f},
        {"GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,E",
         &GpsFix::magneticVariation, MagneticVariation, 3.1f},
        {"GPRMC,123519,A,4807.038,S,01131.000,W,0,0,230394,,", &GpsFix::latitude, Position,
         -48.1173f},
        {"GPRMC,123519,A,4807.038,S,01131.000,W,0,0,230394,,", &GpsFix::longitude, Position,
         -11.516667f},
        {"GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,1000,F,46.9,M,,", &GpsFix::altitude,
         Altitude, 304.8f},
        {"GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,100,f,,", &GpsFix::geoidHeight,
         GeoidHeight, 30.48f},
        {"GPGGA,123519,4807.038,N,01131.000,E,2,08,0.9,545.4,M,46.9,M,3.5,0120", &GpsFix::dgpsAge,
         DgpsAge, 3.5f},
        {"GPGLL,4916.45,N,12311.12,W,225444,A", &GpsFix::latitude, Position, 49.274167f},
        {"GPGLL,4916.45,N,12311.12,W,225444,A", &GpsFix::longitude, Position, -123.18533f},
        {"PGRMZ,246,f,3", &GpsFix::altitude, Altitude, 74.980797f},
        {"PGRMZ,246,M,3", &GpsFix::altitude, Altitude, 246.0f},
        {"PGRME,15.0,M,45.0,M,25.0,M", &GpsFix::horizontalError, HorizontalError, 15.0f},
        {"PGRME,15.0,M,45.0,M,25.0,M", &GpsFix::verticalError, VerticalError, 45.0f},
        {"PGRME,10,f,20,f,25.0,f", &GpsFix::horizontalError, HorizontalError, 3.048f},
        {"GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1", &GpsFix::hdop, Hdop, 1.3f},
        {"GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1", &GpsFix::vdop, Vdop, 2.1f},
        {"HCHDG,101.1,,,7.1,W", &GpsFix::course, Course, 101.1f},
        {"SDDPT,12.5,0.5", &GpsFix::depth, Depth, 12.5f},
        {"SDDBT,41.0,f,12.5,M,6.8,F", &GpsFix::depth, Depth, 12.5f},
        {"SDMTW,17.5,C", &GpsFix::waterTemperature, WaterTemperature, 17.5f},
        {"GPGGA,123519,4807.038,N,01131.000,E,1,08,, -4,M,,M,,", &GpsFix::altitude, Altitude,
         -4.0f},
    };
    for (const Case& c : cases) {
        const GpsFix fix = parse(nmea(c.body));
        EXPECT_TRUE(fix.has(c.flag)) << c.body;
        EXPECT_FLOAT_EQ(fix.*c.field, c.expected) << c.body;
    }
}

// Sentences that must leave a field alone.
TEST_F(NmeaParserTest, SentencesThatSetNothing) {
    struct Case {
        std::string body;
        // A mask of flags that must stay unset; ~0u means the sentence may set nothing at all.
        std::uint32_t absent;
    };
    // The reasons differ by row: status V, a GN talker while only GP is read, sentence types that
    // give no field, a GLL whose status is V or absent, a unit other than M for the DBT depth or C
    // for the temperature, and empty fields. An RMC with no latitude loses the whole position, not
    // half of it.
    const Case cases[] = {
        {"GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W", ~0u},
        {"GNRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W", ~0u},
        {"GPVTG,054.7,T,034.4,M,005.5,N,010.2,K", ~0u},
        {"PGRMM,WGS 84", ~0u},
        {"GPGLL,4916.45,N,12311.12,W,225444,V", Position},
        {"GPGLL,4916.45,N,12311.12,W", Position},
        {"SDDBT,41.0,f,12.5,f,6.8,F", Depth},
        {"SDMTW,,C", WaterTemperature},
        {"SDMTW,17.5,F", WaterTemperature},
        {"GPRMC,123519,A,,N,01131.000,E,022.4,084.4,230394,,", Position | MagneticVariation},
        {"GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,", Vdop},
        {"GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", DgpsAge | DgpsStation},
    };
    for (const Case& c : cases) {
        const GpsFix fix = parse(nmea(c.body));
        // Flags outside the mask are left open: the GSA row without a VDOP may still set Hdop.
        EXPECT_EQ(fix.flags & c.absent, 0u) << c.body;
    }
}

TEST_F(NmeaParserTest, RmcTimeWithFractionAndLivePosition) {
    const GpsFix fix =
        parse(nmea("GPRMC,123519.50,A,4807.038,N,01131.000,E,022.4,,230394,003.1,W"));
    platform::SystemTime st;
    // The date field has two year digits, and 94 is read as 2094, not 1994.
    st.year = 2094;
    st.month = 3;
    st.day = 23;
    st.hour = 12;
    st.minute = 35;
    st.second = 19;
    const double whole = platform::system_time_to_variant(st).value();
    ASSERT_TRUE(fix.has(Time));
    // The fraction is half a second in days, 0.5 / 86400, about 5.79e-6. It is worked out in float
    // and then widened, as the expected value must be too: EXPECT_DOUBLE_EQ allows a few units in
    // the last place, and a double product would round differently.
    EXPECT_DOUBLE_EQ(fix.time, whole + static_cast<double>(0.5f * 1.1574074e-5f));
    // The live position goes out with course 0 when the course is missing.
    ASSERT_EQ(target.live.size(), 1u);
    EXPECT_FLOAT_EQ(target.live[0].latitude, 48.1173f);
    EXPECT_FLOAT_EQ(target.live[0].longitude, 11.516667f);
    EXPECT_EQ(target.live[0].course, 0.0f);
}

// The four bodies have a time of four digits, a date of four digits, a day 32 and a letter in the
// date. Time and position are judged apart, so a bad stamp costs the time and leaves the position.
TEST_F(NmeaParserTest, RmcTimeNeedsSixDigitsAndACalendarDate) {
    for (const char* body : {"GPRMC,1235,A,4807.038,N,01131.000,E,0,0,230394,,",
                             "GPRMC,123519,A,4807.038,N,01131.000,E,0,0,2303,,",
                             "GPRMC,123519,A,4807.038,N,01131.000,E,0,0,320394,,",
                             "GPRMC,123519,A,4807.038,N,01131.000,E,0,0,23x394,,"}) {
        const GpsFix fix = parse(nmea(body));
        EXPECT_FALSE(fix.has(Time)) << body;
        EXPECT_TRUE(fix.has(Position)) << body;
    }
}

TEST_F(NmeaParserTest, GgaQualityGivesFixType) {
    // Quality 1 gives 3, the qualities 2 to 8 give the digit plus 3 (4 gives 7), and anything
    // unknown falls to 1. Quality 0 gives type 0 with the flag still set, so "no fix" differs from
    // "not reported".
    const std::pair<char, int> table[] = {{'0', 0},  {'1', 3}, {'2', 5}, {'3', 6},
                                          {'4', 7},  {'5', 8}, {'6', 9}, {'7', 10},
                                          {'8', 11}, {'9', 1}, {'x', 1}};
    for (const auto& [quality, type] : table) {
        const GpsFix fix = parse(nmea(std::string("GPGGA,123519,4807.038,N,01131.000,E,") +
                                      quality + ",08,0.9,545.4,M,46.9,M,,"));
        EXPECT_TRUE(fix.has(FixType)) << quality;
        EXPECT_EQ(fix.fixType, type) << quality;
        // Every type the table can yield needs a name that is not empty.
        EXPECT_EQ(fixTypeName(fix.fixType).empty(), false);
    }
}

// Uses parseChunk with one shared fix, since the point is what a sentence does to values set by
// earlier ones.
TEST_F(NmeaParserTest, NoFixClearsPositionAndPrecisionButKeepsLaterFields) {
    GpsFix fix;
    const std::string sentences[] = {
        nmea("PGRME,15.0,M,45.0,M,25.0,M"),
        nmea("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"),
        nmea("GPGGA,123519,4807.038,N,01131.000,E,0,08,0.9,545.4,M,46.9,M,,"),
    };
    // Order matters: PGRME and GSA first set the errors and the precision, so that the GGA with
    // quality 0 has something to clear.
    for (const std::string& s : sentences) {
        parser.parseChunk(bytes_of(s), s.size(), fix);
    }
    // Hdop is gone although this GGA itself carries 0.9, whereas its satellite count, altitude and
    // geoid height are still taken.
    EXPECT_EQ(fix.flags & (Position | HorizontalError | VerticalError | Hdop | Vdop), 0u);
    EXPECT_EQ(fix.fixType, 0);
    EXPECT_TRUE(fix.has(FixType));
    EXPECT_TRUE(fix.has(Altitude));
    EXPECT_TRUE(fix.has(GeoidHeight));
    EXPECT_TRUE(fix.has(SatellitesUsed));

    // The sentence that comes last in the epoch decides the fix type.
    const std::string gsa = nmea("GPGSA,A,2,04,05,,09,12,,,24,,,,,2.5,1.3,2.1");
    parser.parseChunk(bytes_of(gsa), gsa.size(), fix);
    EXPECT_EQ(fix.fixType, 2);
    const std::string gsa1 = nmea("GPGSA,A,1,,,,,,,,,,,,,,,");
    parser.parseChunk(bytes_of(gsa1), gsa1.size(), fix);
    // GSA mode 1 is stored as 0, the same value as GGA quality 0, while mode 2 is stored as it
    // stands. It also clears the Vdop of 2.1 that the sentence before it carried.
    EXPECT_EQ(fix.fixType, 0);
    EXPECT_FALSE(fix.has(Vdop));
}

TEST_F(NmeaParserTest, DgpsStationBeforeTheChecksum) {
    const GpsFix fix =
        parse(nmea("GPGGA,123519,4807.038,N,01131.000,E,2,08,0.9,545.4,M,46.9,M,3.5,0120"));
    ASSERT_TRUE(fix.has(DgpsStation));
    // The last field ends at '*' rather than at a comma, and its leading zero does not make it
    // octal: 0120 is 120.
    EXPECT_EQ(fix.dgpsStation, 120);
}

// Text that is no number still sets the flag, with the value 0, so a reader of the fix cannot tell
// it from a real zero. An empty DGPS age or station, by contrast, leaves its flag unset.
TEST_F(NmeaParserTest, UnreadableNumbersCountAsZero) {
    const GpsFix fix = parse(nmea("GPGGA,123519,4807.038,N,01131.000,E,1,xx,abc,M,M,46.9,M,,"));
    EXPECT_TRUE(fix.has(SatellitesUsed));
    EXPECT_EQ(fix.satellitesUsed, 0);
    EXPECT_TRUE(fix.has(Hdop));
    EXPECT_EQ(fix.hdop, 0.0f);
}

TEST_F(NmeaParserTest, ChecksumMismatchIsCountedAndDropped) {
    std::string bad = k_gga_example;
    // The sentence ends in "*47\r\n", so the third byte from the end is the last checksum digit.
    bad[bad.size() - 3] = '8';  // *48 instead of *47
    const GpsFix fix = parse(bad);
    EXPECT_EQ(target.checksum_failures, 1);
    EXPECT_EQ(fix.flags, 0u);
    EXPECT_TRUE(target.commits.empty());  // not even the epoch is checked
}

// The carriage return decides whether the checksum is compared: with "\n" alone even *00 passes,
// though 47 would be right for this body. A line with "\r\n" but no '*' passes as well, and
// neither counts as a failure.
TEST_F(NmeaParserTest, SentenceWithoutCarriageReturnIsNotChecked) {
    std::string body = "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
    std::string unchecked = "$" + body + "*00\n";  // wrong checksum, LF only
    EXPECT_TRUE(parse(unchecked).has(Position));
    EXPECT_TRUE(parse("$" + body + "\r\n").has(Position));  // no checksum at all
    EXPECT_EQ(target.checksum_failures, 0);
}

// The result tells whether a line of usable length starting with '$' was there, not whether it was
// understood: the unknown GPXYZ gives true. "$GPGGA,1" with 8 characters is too short,
// "$GPXYZ,123" with 10 is enough. Noise on a line before it does no harm.
TEST_F(NmeaParserTest, ChunkResultNeedsALongEnoughDollarLine) {
    GpsFix fix;
    const std::string cases_false[] = {"", "GPGGA,1,2,3,4,5\r\n", "$GPGGA,1", "noise\n$GP\n"};
    for (const std::string& s : cases_false) {
        EXPECT_FALSE(parser.parseChunk(bytes_of(s), s.size(), fix)) << s;
    }
    const std::string cases_true[] = {"$GPXYZ,123", "$PUBX,00,1,2,3\r\n", "noise\n$GPGSV,1,1"};
    for (const std::string& s : cases_true) {
        EXPECT_TRUE(parser.parseChunk(bytes_of(s), s.size(), fix)) << s;
    }
}

// Three messages carry 4 + 4 + 3 satellites. The list is begun once, with the announced total of
// 11, and ended once, after the third message. With no time stamp and a clock that stands still,
// nothing is committed.
TEST_F(NmeaParserTest, GsvMessagesMakeOneListAndOneNotice) {
    const std::string block =
        nmea("GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00") +
        nmea("GPGSV,3,2,11,14,25,170,00,16,57,208,39,18,67,296,40,19,40,246,00") +
        nmea("GPGSV,3,3,11,22,42,067,42,24,14,311,43,27,05,244,") + "$";
    parser.reset();
    EXPECT_EQ(feed(block), FeedResult::recognised);
    EXPECT_EQ(target.begins, 1);
    EXPECT_EQ(target.last_begin_count, 11);
    ASSERT_EQ(target.satellites.size(), 11u);
    // Index 5 is the second satellite of the second message, after the four of the first.
    EXPECT_EQ(target.satellites[5], (SatelliteInfo{16, 57, 208, 39}));
    // The signal field of the last satellite is empty and reads as 0; the satellite still counts.
    EXPECT_EQ(target.satellites[10], (SatelliteInfo{27, 5, 244, 0}));
    EXPECT_EQ(target.ends, 1);
    EXPECT_TRUE(target.commits.empty());
}

TEST_F(NmeaParserTest, FeedFailsOnLongNoiseAndShortChunks) {
    parser.reset();
    EXPECT_EQ(feed(std::string(300, 'x')), FeedResult::failure);

    // A parser of its own for each case, so that bytes kept from the case before do not count. The
    // '$' in the middle closes "$GPGGA,1", which is too short to be a sentence.
    NmeaParser second(target, &ManualClock::ticks);
    EXPECT_EQ(second.feed(bytes_of("$GPGGA,1$GPRMC,2"), 16), FeedResult::failure);

    // A tail of 256 bytes after the last '$' cannot be kept.
    NmeaParser third(target, &ManualClock::ticks);
    const std::string tail = "$" + std::string(255, 'a');
    EXPECT_EQ(third.feed(bytes_of(tail), tail.size()), FeedResult::failure);
    NmeaParser fourth(target, &ManualClock::ticks);
    const std::string fits = "$" + std::string(254, 'a');
    EXPECT_EQ(fourth.feed(bytes_of(fits), fits.size()), FeedResult::waiting);
    EXPECT_EQ(fourth.bufferedLength(), 255u);
    // The limit is on what is held, not on one block: 255 bytes are already kept, and a single one
    // more makes 256.
    EXPECT_EQ(fourth.feed(bytes_of("b"), 1), FeedResult::failure);
}

TEST_F(NmeaParserTest, SentenceSplitOverTinyBlocksIsParsed) {
    parser.reset();
    const std::string stream = nmea("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,,") +
                               nmea("GPRMC,123520,A,4807.038,N,01131.000,E,022.4,084.4,230394,,") +
                               "$";
    FeedResult last = FeedResult::waiting;
    for (const char c : stream) {
        last = parser.feed(reinterpret_cast<const std::uint8_t*>(&c), 1);
        // Checked after every byte: an unfinished sentence must never pass for a failure, however
        // small the blocks.
        ASSERT_NE(last, FeedResult::failure);
    }
    EXPECT_EQ(last, FeedResult::recognised);
    // The empty start, then the first second once the second one began.
    ASSERT_EQ(target.commits.size(), 2u);
    EXPECT_EQ(target.commits[0].flags, 0u);
    // The commit holds the first RMC, 123519. The second, 123520, closed that epoch and stays
    // pending.
    EXPECT_FLOAT_EQ(target.commits[1].speed, 41.4848f);
}

TEST_F(NmeaParserTest, FeedReportsWaitingUntilASentenceIsComplete) {
    parser.reset();
    const std::string first = nmea("PGRMZ,246,f,3");
    EXPECT_EQ(feed(first), FeedResult::waiting);  // kept until the next '$'
    EXPECT_EQ(feed("$"), FeedResult::recognised);
}

TEST_F(NmeaParserTest, SilenceBecomesFailureAfterFiveSeconds) {
    parser.reset();
    ManualClock::now += 5000;
    // An empty feed is a poll that lets the parser look at the clock. Exactly 5000 ms of silence
    // is still waiting; 5001 is a failure.
    EXPECT_EQ(parser.feed(nullptr, 0), FeedResult::waiting);
    ManualClock::now += 1;
    EXPECT_EQ(parser.feed(nullptr, 0), FeedResult::failure);
    // The failure is not final: a single byte, even one that is no sentence, brings the same
    // parser back to waiting.
    EXPECT_EQ(feed("x"), FeedResult::waiting);  // bytes restart the clock
    EXPECT_EQ(parser.feed(nullptr, 0), FeedResult::waiting);
}

TEST_F(NmeaParserTest, EpochsCommitWhenTheTimeStampChanges) {
    parser.reset();
    const auto rmc = [](const char* time, const char* speed) {
        return nmea(std::string("GPRMC,") + time + ",A,4807.038,N,01131.000,E," + speed +
                    ",084.4,230394,,");
    };
    // The first stamp differs from having none, so it commits the empty fix. The second sentence
    // has the same stamp, joins the same epoch and overwrites the speed 1.0 with 2.0.
    feed(rmc("123519", "1.0") + rmc("123519", "2.0") + "$");
    ASSERT_EQ(target.commits.size(), 1u);  // the empty fix before the first epoch
    // The block before left a lone '$' in the buffer, so two now stand in a row; the RMC after
    // them must still be read whole.
    feed(rmc("123520", "3.0") + "$");
    ASSERT_EQ(target.commits.size(), 2u);
    EXPECT_FLOAT_EQ(target.commits[1].speed, 2.0f * 1.852f);  // later sentence wins
    EXPECT_FLOAT_EQ(parser.pendingFix().speed, 3.0f * 1.852f);
}

// HCHDG has no time stamp, so the clock alone ends the epoch: after 6000 ms nothing is sent, after
// 6001 the fix goes out.
TEST_F(NmeaParserTest, WithoutTimeStampsACommitComesEverySixSeconds) {
    parser.reset();
    const std::string hdg = nmea("HCHDG,101.1,,,7.1,W");
    feed(hdg + "$");
    ManualClock::now += 6000;
    feed(hdg + "$");
    EXPECT_TRUE(target.commits.empty());
    ManualClock::now += 1;
    feed(hdg + "$");
    ASSERT_EQ(target.commits.size(), 1u);
    EXPECT_FLOAT_EQ(target.commits[0].course, 101.1f);
    // A fix keeps the tick at which its epoch began, here the reset at 1000, not the tick of the
    // commit, 7001.
    EXPECT_EQ(target.commits[0].startTick, 1000u);
}

TEST_F(NmeaParserTest, CommitCarriesOverOnlyVdopDepthAndTemperature) {
    parser.reset();
    feed(nmea("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1") + nmea("SDDPT,12.5,0.5") +
         nmea("SDMTW,17.5,C") + nmea("HCHDG,101.1,,,7.1,W") + "$");
    ManualClock::now += 50;
    parser.commitPendingFix();
    const GpsFix& next = parser.pendingFix();
    // Compared as a whole: the Hdop of 1.3 and the fix type from the same GSA, and the course from
    // HCHDG, must not reach the next epoch.
    EXPECT_EQ(next.flags, Vdop | Depth | WaterTemperature);
    EXPECT_FLOAT_EQ(next.vdop, 2.1f);
    EXPECT_FLOAT_EQ(next.depth, 12.5f);
    EXPECT_FLOAT_EQ(next.waterTemperature, 17.5f);
    EXPECT_EQ(next.startTick, 1050u);
    // A commit also clears this mark, so the new epoch starts as one without sentences, despite
    // the three values carried over.
    EXPECT_FALSE(parser.sentenceSeen());
}

// Both readers skip leading blanks and stop at the first character that is not part of the number.
// readInt takes no sign, so "-5.5" fails there, and cuts "007.50" to 7. readFloat takes a sign and
// a missing whole part, as in "+.25", but needs at least one digit and knows no exponent: "1e5" is
// 1.
TEST(NmeaNumbers, Readers) {
    struct Case {
        const char* text;
        bool int_ok;
        std::int32_t int_value;
        bool float_ok;
        float float_value;
    };
    const Case cases[] = {
        {"123", true, 123, true, 123.0f}, {"  42,", true, 42, true, 42.0f},
        {"-5.5", false, 0, true, -5.5f},  {"+.25", false, 0, true, 0.25f},
        {".", false, 0, false, 0.0f},     {"", false, 0, false, 0.0f},
        {"1e5", true, 1, true, 1.0f},     {"007.50", true, 7, true, 7.5f},
        {"abc", false, 0, false, 0.0f},   {"12.", true, 12, true, 12.0f},
    };
    for (const Case& c : cases) {
        const auto* first = reinterpret_cast<const std::uint8_t*>(c.text);
        const auto* end = first + std::char_traits<char>::length(c.text);
        const auto i = readInt(first, end);
        EXPECT_EQ(i.ok, c.int_ok) << c.text;
        // Checked on failure too: the value is then 0, which is what lets unreadable fields count
        // as zero.
        EXPECT_EQ(i.value, c.int_value) << c.text;
        const auto f = readFloat(first, end);
        EXPECT_EQ(f.ok, c.float_ok) << c.text;
        EXPECT_FLOAT_EQ(f.value, c.float_value) << c.text;
    }
    // Lower-case digits and a leading blank are accepted, and '*' ends the number.
    const std::string hex = " 4f*";
    const auto h = readHex(bytes_of(hex), bytes_of(hex) + hex.size());
    EXPECT_TRUE(h.ok);
    EXPECT_EQ(h.value, 0x4Fu);
}

}  // namespace
}  // namespace tarvo::gps
