/*
 * Table tests of two lookups: one moves a satellite number as sent into the range of its system,
 * the other finds the system from a sentence's two talker letters or from a numeric id. Each row
 * stands alone, with nothing carried over from the row before.
 */
#include "gps/satellite_numbers.h"

#include <gtest/gtest.h>

namespace tarvo::gps {
namespace {

TEST(SatelliteNumbers, EachSystemHasItsOwnRange) {
    using S = SatelliteSystem;
    struct Case {
        S system;
        int sent;
        int kept;
    };
    // The offsets are 64 for GLONASS, 300 for Galileo, 400 for BeiDou and 192 for QZSS: slot 32
    // becomes 96, QZSS 10 becomes 202. A number already in the range is kept, so 65 does not turn
    // into 129.
    const Case cases[] = {
        {S::gps, 5, 5},       {S::gps, 44, 44},      // SBAS as NMEA numbers it
        {S::gps, 193, 193},   {S::glonass, 1, 65},   // slot numbers
        {S::glonass, 32, 96}, {S::glonass, 65, 65},  // already in the range
        {S::glonass, 96, 96}, {S::galileo, 1, 301}, {S::galileo, 36, 336}, {S::galileo, 305, 305},
        {S::beidou, 1, 401},  {S::beidou, 63, 463}, {S::beidou, 437, 437}, {S::qzss, 1, 193},
        {S::qzss, 10, 202},   {S::qzss, 195, 195},  {S::combined, 5, 5},   {S::combined, 70, 70},
        {S::galileo, 0, 0},   {S::beidou, 64, 64},  // neither own nor shared: as sent
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unique_satellite_number(c.system, c.sent), c.kept)
            << static_cast<int>(c.system) << " " << c.sent;
        EXPECT_LT(unique_satellite_number(c.system, c.sent), k_satellite_number_limit);
    }
}

TEST(SatelliteNumbers, TalkersAndSystemIds) {
    using S = SatelliteSystem;
    // Both case and order of the letters count: "gp" and "PG" name no system.
    const struct {
        const char* talker;
        S system;
    } talkers[] = {{"GP", S::gps},    {"GN", S::combined}, {"GL", S::glonass}, {"GA", S::galileo},
                   {"GB", S::beidou}, {"BD", S::beidou},   {"GQ", S::qzss},    {"GI", S::none},
                   {"II", S::none},   {"gp", S::none},     {"PG", S::none}};
    for (const auto& t : talkers) {
        EXPECT_EQ(talker_system(static_cast<std::uint8_t>(t.talker[0]),
                                static_cast<std::uint8_t>(t.talker[1])),
                  t.system)
            << t.talker;
    }
    // Indexed by the id itself, with 0 and 6 just outside the known 1 to 5.
    const S by_id[] = {S::none, S::gps, S::glonass, S::galileo, S::beidou, S::qzss, S::none};
    for (int id = 0; id < 7; ++id) {
        EXPECT_EQ(system_of_id(id), by_id[id]) << id;
    }
    EXPECT_EQ(system_of_id(-1), S::none);
}

}  // namespace
}  // namespace tarvo::gps
