#pragma once

// The NMEA-0183 handler: 8N1 at its baud rate, the parser doing the rest
// (following the program's all-talkers switch).

#include <cstdint>

#include "gps/gps_protocol.h"
#include "gps/nmea_parser.h"

namespace tarvo::gps {

class NmeaProtocol : public GpsProtocol {
  public:
    // Writes into the process's GPS state unless told otherwise.
    explicit NmeaProtocol(std::uint32_t baudRate);
    NmeaProtocol(std::uint32_t baudRate, NmeaTarget& target);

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
    Nmea4800Protocol() : NmeaProtocol(4800) {}
};

class Nmea9600Protocol final : public NmeaProtocol {
  public:
    Nmea9600Protocol() : NmeaProtocol(9600) {}
};

}  // namespace tarvo::gps
