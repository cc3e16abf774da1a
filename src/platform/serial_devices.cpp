#include "platform/serial_devices.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>

#include "platform/gpsd_stream.h"
#include "platform/text.h"

namespace tarvo::platform {

namespace {

// Each kind of device owns a fixed range of COM numbers. The Bluetooth and
// infrared drivers are built in whether or not a device is there, as on the
// device, so their numbers have driver keys even while nothing is bound or
// paired: that is what keeps them out of the search until the user enables
// them.
struct DeviceRange {
    const char* prefix;  // device name without its number
    int first_com;
    int count;
    bool always_listed;
};

constexpr std::array<DeviceRange, 5> k_ranges = {{
    {"ttyUSB", 1, 6, false},
    {"ttyACM", 7, 4, false},
    {"rfcomm", 11, 4, true},
    {"ttyS", 15, 4, false},
    {"ircomm", 19, 1, true},
}};

const DeviceRange* range_of(int com) {
    for (const DeviceRange& r : k_ranges) {
        if (com >= r.first_com && com < r.first_com + r.count) {
            return &r;
        }
    }
    return nullptr;
}

// Bindings made by the program itself; the environment's come first.
struct ProgramBindings {
    std::mutex mutex;
    std::array<std::string, k_max_com_port + 1> targets;
};

ProgramBindings& program_bindings() {
    static ProgramBindings bindings;
    return bindings;
}

std::string bound_path(int com) {
    const std::string name = "TARVO_COM" + std::to_string(com);
    if (const char* v = std::getenv(name.c_str()); v != nullptr && *v != 0) {
        return v;
    }
    ProgramBindings& b = program_bindings();
    const std::lock_guard<std::mutex> hold(b.mutex);
    return b.targets[static_cast<std::size_t>(com)];
}

bool is_gpsd_binding(const std::string& target) {
    return target.starts_with(k_gpsd_scheme);
}

// A device reached through a bound link is bound too: it gets no second
// number of its own range.
bool bound_elsewhere(const std::string& path) {
    for (int com = 1; com <= k_max_com_port; ++com) {
        const std::string bound = bound_path(com);
        if (!bound.empty() && !is_gpsd_binding(bound) &&
            (bound == path || resolved_device(bound) == path)) {
            return true;
        }
    }
    return false;
}

std::string automatic_path(int com) {
    const DeviceRange* r = range_of(com);
    return r ? std::string("/dev/") + r->prefix + std::to_string(com - r->first_com)
             : std::string();
}

std::string read_line(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) {
        line.pop_back();
    }
    return line;
}

std::string device_name(const std::string& path) {
    const auto cut = path.rfind('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool is_char_device(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

// Built-in UART nodes exist whether or not a port is behind them; the kernel
// reports type 0 for the empty ones.
bool has_hardware(const std::string& name) {
    if (name.rfind("ttyS", 0) != 0) {
        return true;
    }
    const std::string type = read_line("/sys/class/tty/" + name + "/type");
    return !type.empty() && type != "0";
}

std::string kernel_driver(const std::string& name) {
    const std::string link = "/sys/class/tty/" + name + "/device/driver";
    char buf[512];
    const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf - 1);
    if (n <= 0) {
        return {};
    }
    return device_name(std::string(buf, static_cast<std::size_t>(n)));
}

std::string friendly_name(const std::string& name) {
    for (const char* up : {"/device/../product", "/device/../../product", "/device/interface"}) {
        std::string v = read_line("/sys/class/tty/" + name + up);
        if (!v.empty()) {
            return v;
        }
    }
    return name;
}

// A number bound through the environment is the user's own choice of
// device: its key never carries the Bluetooth or infrared marks, so it is
// searched by default whatever kind of device it names.
SerialDevice describe(int com, const std::string& path, bool bound) {
    const std::string name = device_name(path);
    SerialDevice d;
    d.com = com;
    d.path = path;
    d.key_name = from_utf8("Serial" + std::to_string(com));
    d.friendly_name = from_utf8(friendly_name(name));
    if (name.rfind("rfcomm", 0) == 0) {
        d.dll = bound ? u"rfcomm.dll" : u"BtCeIf.dll";
    } else if (name.rfind("ircomm", 0) == 0) {
        if (!bound) {
            d.key_name = u"IrCOMM";
        }
        d.dll = u"ircomm.dll";
    } else {
        const std::string driver = kernel_driver(name);
        d.dll = from_utf8(driver.empty() ? std::string("serial.dll") : driver + ".dll");
    }
    return d;
}

SerialDevice describe_gpsd(int com, const GpsdAddress& address) {
    SerialDevice d;
    d.com = com;
    d.path = address.text();
    d.key_name = from_utf8("Serial" + std::to_string(com));
    d.dll = u"gpsd.dll";
    d.friendly_name = from_utf8(address.device_name());
    return d;
}

}  // namespace

void bind_com_port(int com, const std::string& target) {
    if (com < 1 || com > k_max_com_port) {
        return;
    }
    ProgramBindings& b = program_bindings();
    const std::lock_guard<std::mutex> hold(b.mutex);
    b.targets[static_cast<std::size_t>(com)] = target;
}

int first_free_com() {
    for (int com = 1; com <= k_max_com_port; ++com) {
        const DeviceRange* range = range_of(com);
        if (!bound_path(com).empty() || (range != nullptr && range->always_listed)) {
            continue;
        }
        const std::string path = com_device_path(com);
        if (path.empty() || !is_char_device(path) || !has_hardware(device_name(path))) {
            return com;
        }
    }
    return 0;
}

std::string com_device_path(int com) {
    if (com < 1 || com > k_max_com_port) {
        return {};
    }
    if (std::string path = bound_path(com); !path.empty()) {
        return path;
    }
    std::string path = automatic_path(com);
    return bound_elsewhere(path) ? std::string() : path;
}

int com_number_of(const std::string& path) {
    for (int com = 1; com <= k_max_com_port; ++com) {
        if (com_device_path(com) == path) {
            return com;
        }
    }
    const std::string device = resolved_device(path);
    for (int com = 1; com <= k_max_com_port && !device.empty(); ++com) {
        if (resolved_device(com_device_path(com)) == device) {
            return com;
        }
    }
    return 0;
}

std::vector<PortBinding> bound_ports() {
    std::vector<PortBinding> bindings;
    for (int com = 1; com <= k_max_com_port; ++com) {
        if (std::string target = bound_path(com); !target.empty()) {
            bindings.push_back({com, std::move(target)});
        }
    }
    return bindings;
}

std::string resolved_device(const std::string& path) {
    if (path.empty()) {
        return {};
    }
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr || !is_char_device(resolved)) {
        return {};
    }
    return resolved;
}

std::vector<SerialDevice> serial_devices() {
    std::vector<SerialDevice> devices;
    for (int com = 1; com <= k_max_com_port; ++com) {
        const std::string path = com_device_path(com);
        const bool bound = !bound_path(com).empty();
        if (const std::optional<GpsdAddress> gpsd = parse_gpsd_address(path)) {
            devices.push_back(describe_gpsd(com, *gpsd));
            continue;
        }
        const DeviceRange* range = range_of(com);
        const bool listed_anyway = !bound && !path.empty() && range && range->always_listed;
        const bool present =
            !path.empty() && is_char_device(path) && (bound || has_hardware(device_name(path)));
        if (present || listed_anyway) {
            devices.push_back(describe(com, path, bound));
        }
    }
    return devices;
}

}  // namespace tarvo::platform
