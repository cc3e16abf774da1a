#pragma once

// The machine's serial devices and the COM numbers they answer to.
//
// COM1 to COM19 are bound to device paths by the environment variable
// TARVO_COM<n>=<path> (or to a gpsd daemon by TARVO_COM<n>=gpsd://HOST:PORT);
// without it, each kind of device owns a fixed range of numbers, so a device
// keeps its number however many others come and go:
//   COM1-6 /dev/ttyUSB0-5, COM7-10 /dev/ttyACM0-3, COM11-14 /dev/rfcomm0-3,
//   COM15-18 /dev/ttyS0-3 (only ports with hardware behind them),
//   COM19 /dev/ircomm0 (infrared).
// A number bound through the environment is never assigned automatically.
// The Bluetooth and infrared numbers are listed whether or not their device
// is there, as built-in drivers are; a bound number never counts as one.

#include <string>
#include <vector>

namespace tarvo::platform {

inline constexpr int k_max_com_port = 19;

struct SerialDevice {
    int com = 0;              // 1 to 19
    std::string path;         // "/dev/ttyUSB0"
    std::u16string key_name;  // driver sub-key: "Serial5", or "IrCOMM" for infrared
    std::u16string dll;       // driver: "usbser.dll", "BtCeIf.dll" for Bluetooth RFCOMM
    std::u16string friendly_name;
};

// The devices present now and the unbound Bluetooth and infrared numbers,
// in COM order: what the driver keys describe.
std::vector<SerialDevice> serial_devices();

// The device path of COM<n>, empty when nothing is bound to it.
std::string com_device_path(int com);

// The COM number of a device path, 0 when it has none. Paths are matched as
// given and by the device they lead to, so a device reached through a
// symbolic link (/dev/serial/by-id/...) answers to the number it is bound to.
int com_number_of(const std::string& path);

// A number bound through the environment and what it is bound to.
struct PortBinding {
    int com = 0;
    std::string target;  // a device path, or "gpsd://HOST:PORT"
};

// The numbers bound through TARVO_COM<n> or bind_com_port, in COM order.
std::vector<PortBinding> bound_ports();

// Binds COM<n> for this process as TARVO_COM<n> would; an empty target
// unbinds it. The environment's own binding of a number wins. The program
// binds the number of the setting "GpsdCOMPort" this way.
void bind_com_port(int com, const std::string& target);

// The first number that is neither bound nor has its own device present,
// leaving out the Bluetooth and infrared numbers (their drivers are built
// in); 0 when there is none.
int first_free_com();

// The character device that `path` leads to now, symbolic links followed;
// empty when there is none.
std::string resolved_device(const std::string& path);

}  // namespace tarvo::platform
