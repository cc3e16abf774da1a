#include "gps/nmea_protocol.h"

#include "gps/gps_state.h"
#include "platform/serial_port.h"

namespace tarvo::gps {

NmeaProtocol::NmeaProtocol(std::uint32_t baudRate, TickSource ticks)
    : NmeaProtocol(baudRate, gps_state(), ticks) {}

NmeaProtocol::NmeaProtocol(std::uint32_t baudRate, NmeaTarget& target, TickSource ticks)
    : baudRate_(baudRate), parser_(target, ticks) {}

void NmeaProtocol::open() {
    if (port != nullptr) {
        platform::LineSettings line = port->line_settings().value_or(platform::LineSettings{});
        line.baud = baudRate_;
        line.data_bits = 8;
        line.stop_bits = platform::StopBits::one;
        line.parity = platform::Parity::none;
        port->set_line_settings(line);
        port->set_timeouts({.read_interval = 100,
                            .read_total_multiplier = 10,
                            .read_total_constant = 10,
                            .write_total_multiplier = 10,
                            .write_total_constant = 10});
        port->set_queue_sizes(4096, 4096);
        port->purge();
    }
    parser_.reset();
}

}  // namespace tarvo::gps
