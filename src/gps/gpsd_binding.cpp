/*
 * Keeps the setting that ties one COM number to the local gpsd in step with the port bindings. A
 * change runs in a fixed order: the number is stored, the bindings are made from the stored value,
 * the driver keys are refreshed, and a running search is started again.
 */
#include "gps/gpsd_binding.h"

#include <string>

#include "gps/port_scanner.h"
#include "platform/registry.h"
#include "platform/serial_devices.h"
#include "settings/settings.h"

namespace tarvo::gps {

int gpsd_port() {
    const std::uint32_t port = settings::get_dword(k_gpsd_port_setting, 0);
    // The range is tested while the value is still unsigned, so a stored 0xFFFFFFFF fails the
    // upper bound and gives 0 instead of turning into -1.
    return port >= 1 && port <= static_cast<std::uint32_t>(k_max_readers) ? static_cast<int>(port)
                                                                          : 0;
}

void apply_gpsd_binding() {
    const int bound = gpsd_port();
    // The program binds no number but this one.
    for (int com = 1; com <= k_max_readers; ++com) {
        platform::bind_com_port(com, com == bound ? std::string(k_local_gpsd) : std::string());
    }
    platform::registry::refresh_serial_driver_keys();
}

void set_gpsd_port(int port) {
    if (port < 0 || port > k_max_readers) {
        port = 0;
    }
    if (port == gpsd_port()) {
        return;
    }
    settings::set_dword(k_gpsd_port_setting, static_cast<std::uint32_t>(port));
    apply_gpsd_binding();
    if (isScanning()) {
        startScanning();
    }
}

}  // namespace tarvo::gps
