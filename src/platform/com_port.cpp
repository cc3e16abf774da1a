#include "platform/com_port.h"

#include <cerrno>

#include "platform/format.h"
#include "platform/gpsd_stream.h"
#include "platform/serial_devices.h"
#include "platform/serial_port.h"

namespace tarvo::platform {

std::u16string com_port_name(int com) {
    return format(u"COM%d:", com);
}

std::unique_ptr<ComPort> open_com_port(int com) {
    const std::string target = com_device_path(com);
    if (target.starts_with(k_gpsd_scheme)) {
        if (const std::optional<GpsdAddress> address = parse_gpsd_address(target)) {
            return GpsdStream::open(*address, com);
        }
        // A binding that is no address: nothing to open, and it says so.
        return std::make_unique<SerialPort>(SerialPort::not_opened(com, EINVAL));
    }
    return std::make_unique<SerialPort>(SerialPort::open(com));
}

}  // namespace tarvo::platform
