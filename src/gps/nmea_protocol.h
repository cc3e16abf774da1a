#pragma once

// The NMEA-0183 handler: 8N1 at its baud rate, the parser doing the rest
// (following the program's all-talkers switch).

#include <cstdint>

#include "gps/gps_protocol.h"
#include "gps/nmea_parser.h"

namespace tarvo::gps {

class NmeaProtocol : public GpsProtocol {
  public:
    // Writes into the process's GPS state unless told otherwise; the time
    // rules go by `ticks` (the system's tick count when null).
    explicit NmeaProtocol(std::uint32_t baudRate, TickSource ticks = nullptr);
    NmeaProtocol(std::uint32_t baudRate, NmeaTarget& target, TickSource ticks = nullptr);

    void open() override;
    void close() override {}
    FeedResult feed(const std::uint8_t* bytes, std::size_t length) override {
        return parser_.feed(bytes, length);
    }

    std::uint32_t baudRate() const { return baudRate_; }
    NmeaParser& parser() { return parser_; }

  private:
    std::uint32_t baudRate_;
    NmeaParser parser_;
};

class Nmea4800Protocol final : public NmeaProtocol {
  public:
    explicit Nmea4800Protocol(TickSource ticks = nullptr) : NmeaProtocol(4800, ticks) {}
};

class Nmea9600Protocol final : public NmeaProtocol {
  public:
    explicit Nmea9600Protocol(TickSource ticks = nullptr) : NmeaProtocol(9600, ticks) {}
};

}  // namespace tarvo::gps
