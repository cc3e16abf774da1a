#include "platform/device_status.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace tarvo::platform {

namespace {

constexpr const char* k_power_supply_folder = "/sys/class/power_supply";
constexpr const char* k_meminfo_file = "/proc/meminfo";

// One attribute file of a power supply, without the trailing newline; empty
// when the file is missing or unreadable.
std::string attribute(const std::filesystem::path& supply, const char* name) {
    std::ifstream in(supply / name);
    std::string line;
    if (in) {
        std::getline(in, line);
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) {
        line.pop_back();
    }
    return line;
}

std::optional<std::uint64_t> number(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::uint64_t> number_attribute(const std::filesystem::path& supply,
                                              const char* name) {
    return number(attribute(supply, name));
}

// The charge in percent: the kernel's own figure, else the ratio of the
// energy or charge counters that some batteries report instead.
std::optional<std::uint64_t> battery_percent(const std::filesystem::path& supply) {
    if (const auto capacity = number_attribute(supply, "capacity")) {
        return capacity;
    }
    const char* const pairs[][2] = {{"energy_now", "energy_full"}, {"charge_now", "charge_full"}};
    for (const auto& pair : pairs) {
        const auto now = number_attribute(supply, pair[0]);
        const auto full = number_attribute(supply, pair[1]);
        if (now && full && *full > 0) {
            return (*now * 100 + *full / 2) / *full;
        }
    }
    return std::nullopt;
}

bool is_external_supply(std::string_view type) {
    return type == "Mains" || type.starts_with("USB");
}

}  // namespace

std::optional<PowerStatus> read_power_status(const std::string& power_supply_folder) {
    std::error_code error;
    std::filesystem::directory_iterator entries(power_supply_folder, error);
    if (error) {
        return std::nullopt;
    }
    std::vector<std::filesystem::path> supplies;
    for (const auto& entry : entries) {
        supplies.push_back(entry.path());
    }
    // The first battery by name is the main one, whatever order the kernel
    // lists them in.
    std::sort(supplies.begin(), supplies.end());

    PowerStatus status;
    bool main_battery_seen = false;
    bool external_supply_listed = false;
    bool battery_charging = false;
    for (const auto& supply : supplies) {
        const std::string type = attribute(supply, "type");
        if (is_external_supply(type)) {
            external_supply_listed = true;
            status.external_power = status.external_power || attribute(supply, "online") == "1";
            continue;
        }
        // Batteries of a mouse or a headset say so with their scope.
        if (type != "Battery" || attribute(supply, "scope") == "Device" || main_battery_seen) {
            continue;
        }
        main_battery_seen = true;
        battery_charging = attribute(supply, "status") == "Charging";
        if (const auto percent = battery_percent(supply); percent && *percent <= 100) {
            status.battery_percent = static_cast<std::uint8_t>(*percent);
        }
    }
    // Without a listed mains adapter the battery's own status is the only
    // sign of external power.
    if (!external_supply_listed) {
        status.external_power = battery_charging;
    }
    return status;
}

std::optional<PowerStatus> power_status() {
    return read_power_status(k_power_supply_folder);
}

std::optional<std::uint64_t> parse_available_memory(std::string_view meminfo) {
    std::optional<std::uint64_t> available;
    std::optional<std::uint64_t> free;
    while (!meminfo.empty()) {
        const std::size_t end = meminfo.find('\n');
        std::string_view line = meminfo.substr(0, end);
        meminfo = end == std::string_view::npos ? std::string_view() : meminfo.substr(end + 1);

        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        const std::string_view name = line.substr(0, colon);
        std::string_view rest = line.substr(colon + 1);
        rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
        const auto kilobytes = number(rest.substr(0, rest.find(' ')));
        if (!kilobytes || *kilobytes > UINT64_MAX / 1024) {
            continue;
        }
        if (name == "MemAvailable") {
            available = *kilobytes * 1024;
        } else if (name == "MemFree") {
            free = *kilobytes * 1024;
        }
    }
    // Kernels before 3.14 have no MemAvailable; free memory is the nearest.
    return available ? available : free;
}

std::optional<std::uint64_t> available_physical_memory() {
    std::ifstream in(k_meminfo_file);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse_available_memory(text.str());
}

}  // namespace tarvo::platform
