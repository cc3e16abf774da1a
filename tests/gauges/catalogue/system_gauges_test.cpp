/*
 * Checks the gauges that report on the program and the machine, and the readers of the Linux files
 * some of these figures come from. Sources are passed to a gauge's constructor or set through free
 * functions; the latter stay in force after a test, so they are put back at its end. The readers
 * get a made-up power-supply folder or a piece of text, which keeps their results independent of
 * the machine. An unknown figure travels as an empty optional and ends as an empty text, while a
 * known zero is shown as 0.
 */
#include <filesystem>
#include <fstream>

#include "catalogue_fixture.h"
#include "gauges/catalogue/program_figures.h"
#include "gauges/catalogue/system_gauges.h"
#include "gps/gps_state.h"
#include "platform/device_status.h"

namespace tarvo::gauges::test {
namespace {

using SystemGaugesTest = CatalogueTest;

TEST(FreeMemoryText, KilobytesGroupedOncePastAThousandOfThemThenLargerUnits) {
    constexpr std::uint32_t kb = 2419;
    constexpr std::uint32_t mb = 2421;
    constexpr std::uint32_t gb = 2422;
    struct Case {
        std::uint64_t bytes;
        std::u16string_view text;
        std::uint32_t unit;
    };
    // A unit is kept as long as its whole count is at most 999 999. One kilobyte more makes 1 000
    // 000 / 1024 = 976 megabytes, and 1 024 000 megabytes likewise become 1 000 gigabytes.
    // Fractions are dropped: 1023999 bytes are 999 kilobytes, not 1 000.
    const Case cases[] = {
        {0, u"0", kb},
        {1023, u"0", kb},
        {1023999, u"999", kb},
        {1024000, u"1 000", kb},
        {5242880, u"5 120", kb},
        {999999ull * 1024, u"999 999", kb},
        {1000000ull * 1024, u"976", mb},
        // More than a cell has room for in kilobytes: megabytes.
        {1024000ull * 1024, u"1 000", mb},
        {4294967295u, u"4 095", mb},
        {17179869184ull, u"16 384", mb},
        {1024000ull << 20, u"1 000", gb},
    };
    for (const Case& c : cases) {
        const MemoryFigure figure = free_memory_figure(c.bytes);
        EXPECT_EQ(figure.value, c.text) << c.bytes;
        EXPECT_EQ(figure.unit_text, c.unit) << c.bytes;
        // Six digits and one separator are the widest figure.
        EXPECT_LE(figure.value.size(), 7u) << c.bytes;
    }
}

std::optional<std::uint64_t> five_megabytes() {
    return 5242880;
}
std::optional<std::uint64_t> memory_unknown() {
    return std::nullopt;
}

TEST_F(SystemGaugesTest, MemoryShowsKilobytesOrNothing) {
    std::u16string value;
    std::u16string unit;
    MemoryGauge(five_megabytes).get_text(value, unit, 32);
    EXPECT_EQ(value, u"5 120");
    EXPECT_EQ(unit, u"КБ");
    // Emptied so that the second call is judged by what it adds, not by whether it wipes the text
    // of the first.
    value.clear();
    unit.clear();
    MemoryGauge(memory_unknown).get_text(value, unit, 32);
    EXPECT_EQ(value, u"");
    EXPECT_EQ(unit, u"");
    // The machine's own figure is there on any Linux.
    EXPECT_FALSE(text_of(u"memory").first.empty());
}

TEST_F(SystemGaugesTest, ProgramFiguresInMillisecondsAndCounts) {
    // A million milliseconds stays in milliseconds, with two separators; these figures do not move
    // to a larger unit as memory does.
    set_startup_duration(1234);
    set_map_opening_time(56);
    set_map_rendering_time(1000000);
    set_atlas_maps_loaded(3);
    struct Case {
        std::u16string_view key;
        std::u16string_view value;
        std::u16string_view unit;
    };
    const Case cases[] = {
        {u"inittime", u"1 234", u"мс"},
        {u"mapopeningtime", u"56", u"мс"},
        {u"maprenderingtime", u"1 000 000", u"мс"},
        {u"mapsincache", u"3", u""},
    };
    for (const Case& c : cases) {
        const auto [value, unit] = text_of(c.key);
        EXPECT_EQ(value, c.value) << utf8(c.key) << ": " << utf8(value);
        EXPECT_EQ(unit, c.unit) << utf8(c.key);
    }
    // Puts the shared figures back to zero for later tests, and shows that zero is written out
    // instead of being left blank.
    set_startup_duration(0);
    set_map_opening_time(0);
    set_map_rendering_time(0);
    set_atlas_maps_loaded(0);
    EXPECT_EQ(text_of(u"inittime").first, u"0");
    EXPECT_EQ(text_of(u"mapsincache").first, u"0");
}

TEST_F(SystemGaugesTest, MapFileShowsTheFileNameAloneCutToTheCell) {
    struct Case {
        std::u16string path;
        std::size_t capacity;
        std::u16string_view value;
    };
    // The capacity includes one place that is not used for text, so 8 leaves seven characters of
    // the name. Unlike a time of day, a name that is too long is cut and still shown.
    const Case cases[] = {
        {u"", 32, u""},  // no map open
        {u"/home/user/Maps/Moscow.trv", 32, u"Moscow.trv"},
        {u"Moscow.trv", 32, u"Moscow.trv"},
        {u"/maps/a-very-long-name-of-a-region.trv", 8, u"a-very-"},
    };
    for (const Case& c : cases) {
        // The source refers to the loop's own case, so it may be called only within this round.
        set_map_path_source([&c] { return c.path; });
        EXPECT_EQ(text_of(u"mapfile", c.capacity).first, c.value) << utf8(c.path);
    }
    // Removes the last source, whose reference to a case is no longer valid once the loop has
    // ended.
    set_map_path_source(nullptr);
    EXPECT_EQ(text_of(u"mapfile").first, u"");
}

TEST_F(SystemGaugesTest, ProtocolErrorsCountTheReceiversChecksumFailuresUntilReset) {
    gps::GpsState& state = gps::gps_state();
    // The receiver state is shared by the whole program, so the count starts from a known zero.
    state.reset_checksum_errors();
    for (int i = 0; i < 12345; ++i) {
        state.checksum_failed();
    }
    EXPECT_EQ(text_of(u"protocolerrors").first, u"12 345");
    // Resetting the gauge must clear the receiver's own counter, as the next line checks, and
    // counting has to go on from there.
    gauge(u"protocolerrors").reset();
    EXPECT_EQ(state.checksumErrors(), 0u);
    EXPECT_EQ(text_of(u"protocolerrors").first, u"0");
    state.checksum_failed();
    EXPECT_EQ(text_of(u"protocolerrors").first, u"1");
}

// A power-supply folder as the kernel lays it out, one folder per supply.
class PowerSupplyFolder {
  public:
    // Writes one file per attribute, its text followed by a line end. Calling it again with the
    // same name adds or replaces files in that supply.
    void add(const std::string& name,
             std::initializer_list<std::pair<const char*, const char*>> attributes) {
        const std::filesystem::path supply = folder_.path() / name;
        std::filesystem::create_directories(supply);
        for (const auto& [file, text] : attributes) {
            // The stream is a temporary, so the file is written out and closed before the folder
            // is read.
            std::ofstream(supply / file) << text << "\n";
        }
    }
    std::string path() const { return folder_.path().string(); }

  private:
    tarvo::test::TempFolder folder_;
};

TEST(DeviceStatus, PowerStatusFromTheKernelsSupplies) {
    using platform::PowerStatus;
    // The result when there is a status to report but no usable charge. A folder that cannot be
    // read gives no status at all.
    constexpr std::uint8_t unknown = platform::k_battery_percent_unknown;
    {
        PowerSupplyFolder f;
        f.add("AC", {{"type", "Mains"}, {"online", "0"}});
        f.add("BAT0", {{"type", "Battery"}, {"capacity", "37"}, {"status", "Discharging"}});
        EXPECT_EQ(platform::read_power_status(f.path()), (PowerStatus{false, 37}));
    }
    {
        PowerSupplyFolder f;
        f.add("AC", {{"type", "Mains"}, {"online", "1"}});
        f.add("BAT0", {{"type", "Battery"}, {"capacity", "100"}, {"status", "Full"}});
        EXPECT_EQ(platform::read_power_status(f.path()), (PowerStatus{true, 100}));
    }
    {
        // A wireless mouse's battery is not the machine's; no adapter listed,
        // so a charging battery is the sign of external power.
        PowerSupplyFolder f;
        // Its 5 percent would be reported if supplies of scope Device were not passed over.
        f.add("hid-mouse", {{"type", "Battery"}, {"scope", "Device"}, {"capacity", "5"}});
        // There is no capacity file, so the percentage has to come from the energy figures: 25 of
        // 50 is 50.
        f.add("BAT1", {{"type", "Battery"},
                       {"energy_now", "25"},
                       {"energy_full", "50"},
                       {"status", "Charging"}});
        EXPECT_EQ(platform::read_power_status(f.path()), (PowerStatus{true, 50}));
    }
    {
        PowerSupplyFolder f;  // a desktop: nothing but its empty folder
        EXPECT_EQ(platform::read_power_status(f.path()), (PowerStatus{false, unknown}));
        // 250 is outside 0 to 100 and counts as unknown; it is not cut down to 100.
        f.add("BAT0", {{"type", "Battery"}, {"capacity", "250"}});  // nonsense
        EXPECT_EQ(platform::read_power_status(f.path()), (PowerStatus{false, unknown}));
    }
    EXPECT_EQ(platform::read_power_status("/nonexistent/power_supply"), std::nullopt);
}

TEST(DeviceStatus, AvailableMemoryFromMeminfo) {
    // MemAvailable wins over MemFree although it comes later in the text: 5120 × 1024 = 5242880.
    // MemFree is used only when the other is absent.
    EXPECT_EQ(platform::parse_available_memory("MemTotal:  16000 kB\nMemFree:   1000 kB\n"
                                               "MemAvailable:    5120 kB\n"),
              5242880u);
    EXPECT_EQ(platform::parse_available_memory("MemFree: 2 kB\n"), 2048u);
    EXPECT_EQ(platform::parse_available_memory("MemAvailable: lots\nnonsense"), std::nullopt);
    EXPECT_EQ(platform::parse_available_memory(""), std::nullopt);
    // Twenty nines do not fit in 64 bits; the reader has to give up, not return a wrapped number.
    EXPECT_EQ(platform::parse_available_memory("MemAvailable: 99999999999999999999 kB\n"),
              std::nullopt);
    // Reads the running system, where only the presence of a figure can be expected.
    EXPECT_TRUE(platform::available_physical_memory().has_value());
}

}  // namespace
}  // namespace tarvo::gauges::test
