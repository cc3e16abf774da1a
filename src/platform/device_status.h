#pragma once

// What the device tells about itself: the main battery and the free
// physical memory. Read live from the kernel (/sys/class/power_supply,
// /proc/meminfo); a source that cannot be read gives nothing rather than a
// made-up figure.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvo::platform {

// The charge is unknown (the value the handheld's power status reports).
inline constexpr std::uint8_t k_battery_percent_unknown = 255;

struct PowerStatus {
    bool external_power = false;                               // on mains or USB power
    std::uint8_t battery_percent = k_battery_percent_unknown;  // above 100: unknown

    friend bool operator==(const PowerStatus&, const PowerStatus&) = default;
};

// Nothing when the machine has no power-supply folder at all.
std::optional<PowerStatus> power_status();
// The same from a folder laid out as /sys/class/power_supply (tests).
std::optional<PowerStatus> read_power_status(const std::string& power_supply_folder);

// Bytes of physical memory available to programs; nothing when unknown.
std::optional<std::uint64_t> available_physical_memory();
// The same from the text of /proc/meminfo (tests).
std::optional<std::uint64_t> parse_available_memory(std::string_view meminfo);

}  // namespace tarvo::platform
