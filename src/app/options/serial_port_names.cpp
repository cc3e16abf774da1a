/*
 * Looks up the name of the device behind a serial port by walking the sub-keys of the drivers key
 * in index order and stopping at the first match.
 */
#include "app/options/serial_port_names.h"

#include <optional>

#include "platform/text.h"

namespace tarvo::options {

std::u16string serial_device_name(const platform::RegistryKey& drivers, int port) {
    if (drivers) {
        for (std::uint32_t index = 0;; ++index) {
            const std::optional<std::u16string> name = drivers.subkey_name(index);
            // The walk ends at the first index without a sub-key.
            if (!name) {
                break;
            }
            const platform::RegistryKey driver = drivers.open_subkey(*name);
            const std::optional<std::u16string> prefix = driver.query_string(u"Prefix");
            const std::optional<std::uint32_t> number = driver.query_dword(u"Index");
            // A sub-key that lacks either value is passed over and does not end the walk.
            if (!prefix || !platform::equal_ignoring_case(*prefix, u"COM") || !number ||
                *number != static_cast<std::uint32_t>(port)) {
                continue;
            }
            // An empty FriendlyName counts as absent.
            const std::optional<std::u16string> friendly = driver.query_string(u"FriendlyName");
            const std::u16string& shown = friendly && !friendly->empty() ? *friendly : *name;
            return shown.substr(0, k_device_name_capacity);
        }
    }
    return u"-";
}

}  // namespace tarvo::options
