#pragma once

// Finding the receiver without asking which port it is on: every enabled
// port COM1 to COM19 (a serial device, or gpsd's stream) gets a reader
// thread of its own that tries the enabled protocols one after the other;
// the first port whose data is recognised wins and the others close. A
// device-watch thread starts readers for serial devices that appear later
// and tells running readers when their device goes or comes back.

#include <cstdint>
#include <string>

#include "platform/registry.h"
#include "platform/wait_clock.h"

namespace tarvo::gps {

inline constexpr int k_max_readers = 19;
inline constexpr std::uint32_t k_command_scan_ports = 40052;  // "Соединяться с GPS"

// Status texts of the search.
enum ScanStatusText : std::uint32_t {
    text_no_port_opened = 2113,  // "Не удалось открыть ни одного COM-порта."
    text_protocols_disabled = 2114,
    text_not_connected = 2115,
    text_searching = 2116,  // "Поиск данных - %s..."
    text_no_data = 2117,
    text_protocol_error = 2118,
    text_connected = 2119,  // "%s через COM%d"
    text_reader_fault = 2009,
};

void startScanning();
void stopScanning();
bool isScanning();

// The setting "Enable_COM<port>"; when missing, the default is detected from
// the port's driver key, stored and returned.
bool isPortEnabled(int port);
// The same rule with the driver keys given (tests: the real key is read-only).
bool isPortEnabled(int port, const platform::RegistryKey& builtIn);
// The detection rule on a given "Drivers\BuiltIn" key: infrared ports and
// the Bluetooth and modem-channel drivers are not searched by default.
bool detect_port_default(const platform::RegistryKey& builtIn, int port);

// Starts a reader for `port` when it is enabled and there is room; a port
// whose reader still runs (its device went and came back) has that reader
// open it again instead, so a port never has two.
void startReader(int port);

// Start-up: "not connected", then the search when "ScanCOMPorts" is on.
void start_receiver();
// The menu command: flips "ScanCOMPorts" and starts or stops the search.
void toggle_scanning();

// The folder the device watch observes ("/dev"); tests point it elsewhere.
void set_device_watch_folder(const std::string& folder);

// The clock that the readers, their protocols and the device watch go by:
// the system's when null. Tests give one that they move forward, so that the
// 5 s of silence or the 2 s pause after a loss pass at once. Set it while
// scanning is stopped.
void set_scan_clock(platform::WaitClock* clock);

}  // namespace tarvo::gps
