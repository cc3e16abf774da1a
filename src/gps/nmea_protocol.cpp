/*
 * Joins a serial port to the NMEA parser. Both constructors end in the one taking a target, which
 * also hands the parser the all-talkers switch. Opening sets up the port, if there is one, and
 * then restarts the parser; a setup step that fails is logged and does not stop the rest.
 */
#include "gps/nmea_protocol.h"

#include "gps/all_talkers.h"
#include "gps/gps_state.h"
#include "gps/receiver_log.h"
#include "platform/com_port.h"

namespace tarvo::gps {

NmeaProtocol::NmeaProtocol(std::uint32_t baudRate, TickSource ticks)
    : NmeaProtocol(baudRate, gps_state(), ticks) {}

NmeaProtocol::NmeaProtocol(std::uint32_t baudRate, NmeaTarget& target, TickSource ticks)
    : baudRate_(baudRate), parser_(target, ticks, &all_talkers_switch()) {}

namespace {

// A step of the configuration that failed goes to the receiver log; the
// attempt goes on, and the parser tells whether the data still makes sense.
void check(bool done, const platform::ComPort& port, std::u16string_view step) {
    if (!done) {
        gpsLog(u"%s %s failed (%d)", platform::com_port_name(port.com()), step, port.error());
    }
}

}  // namespace

void NmeaProtocol::open() {
    if (port != nullptr) {
        // The port's present settings are the starting point, so what is not overwritten below
        // keeps its value; the defaults serve when they cannot be read.
        platform::LineSettings line = port->line_settings().value_or(platform::LineSettings{});
        line.baud = baudRate_;
        line.data_bits = 8;
        line.stop_bits = platform::StopBits::one;
        line.parity = platform::Parity::none;
        check(port->set_line_settings(line), *port, u"line settings");
        check(port->set_timeouts({.read_interval = 100,
                                  .read_total_multiplier = 10,
                                  .read_total_constant = 10,
                                  .write_total_multiplier = 10,
                                  .write_total_constant = 10}),
              *port, u"time-outs");
        check(port->set_queue_sizes(4096, 4096), *port, u"queue sizes");
        check(port->purge(), *port, u"purge");
    }
    // Comes last, so that time spent configuring the port does not count as silence.
    parser_.reset();
}

}  // namespace tarvo::gps
