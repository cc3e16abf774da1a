// Lays any bytes out as a /sys/class/power_supply folder (supplies and their
// attribute files) and reads the power status from it, as the battery gauge
// does.
//
// Input: chunks separated by zero bytes. Each chunk's first byte picks the
// supply (of four) and the attribute; the rest is the file's content.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/device_status.h"
#include "support/fuzz_home.h"

namespace {

constexpr std::array<std::string_view, 4> k_supplies = {"AC", "BAT0", "BAT1", "usb"};
constexpr std::array<std::string_view, 8> k_attributes = {
    "type",       "capacity",    "energy_now", "energy_full",
    "charge_now", "charge_full", "online",     "status"};

const std::filesystem::path& root() {
    static const std::filesystem::path folder(tarvo::fuzz::make_fuzz_home("tarvo-power-fuzz"));
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& folder = root();
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        std::filesystem::remove_all(entry.path(), ignored);
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\0', at);
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        const std::string_view chunk = bytes.substr(at, end - at);
        if (!chunk.empty()) {
            const auto pick = static_cast<unsigned char>(chunk[0]);
            const std::filesystem::path supply =
                folder / std::string(k_supplies[pick % k_supplies.size()]);
            std::filesystem::create_directory(supply, ignored);
            std::ofstream(supply / std::string(k_attributes[(pick / 4) % k_attributes.size()]),
                          std::ios::binary)
                << chunk.substr(1);
        }
        at = end + 1;
    }
    (void)tarvo::platform::read_power_status(folder.string());
    return 0;
}
