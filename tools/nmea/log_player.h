#pragma once

// A recorded receiver stream played into the program's NMEA parser as a
// reader would feed it: against a clock that runs at the pace of a 4800 bit/s
// line (8N1: ten bits a byte), so that the parser's time rules (the commit
// every 6 s without time stamps, the 5 s of silence) act as they would live,
// and with a new parser after a failure, as a reader starts over.

#include <atomic>
#include <memory>
#include <string_view>

#include "gps/nmea_parser.h"
#include "gps/nmea_target.h"

namespace tarvo::nmea_tool {

// One at a time: the parser's clock is a plain function, so the played time
// is the process's.
class LogPlayer {
  public:
    LogPlayer(gps::NmeaTarget& target, bool all_talkers);

    // Feeds one block (a line, or a block the receiver log recorded); false
    // when the parser failed on it and was started over.
    bool feed(std::string_view block);

  private:
    gps::NmeaTarget& target_;
    const std::atomic<bool> all_talkers_;
    std::unique_ptr<gps::NmeaParser> parser_;
};

}  // namespace tarvo::nmea_tool
