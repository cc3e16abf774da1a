/*
 * Plays blocks into the NMEA parser, moving its clock forward by each block's time on the line
 * before the parser sees it.
 */
#include "log_player.h"

#include <cstdint>

namespace tarvo::nmea_tool {

namespace {

constexpr std::uint64_t k_line_baud = 4800;
std::uint64_t played_micros = 0;

std::uint32_t played_ticks() {
    return static_cast<std::uint32_t>(played_micros / 1000);
}

}  // namespace

LogPlayer::LogPlayer(gps::NmeaTarget& target, bool all_talkers)
    : target_(target),
      all_talkers_(all_talkers),
      parser_(std::make_unique<gps::NmeaParser>(target_, &played_ticks, &all_talkers_)) {
    // The clock outlives a player, so each new one starts it from zero.
    played_micros = 0;
    parser_->reset();
}

bool LogPlayer::feed(std::string_view block) {
    // A block of 48 bytes is 480 bits, which adds 100000 µs or 100 ticks.
    played_micros += std::uint64_t{block.size()} * 10u * 1000000u / k_line_baud;
    const auto* data = reinterpret_cast<const std::uint8_t*>(block.data());
    if (parser_->feed(data, block.size()) != gps::FeedResult::failure) {
        return true;
    }
    parser_ = std::make_unique<gps::NmeaParser>(target_, &played_ticks, &all_talkers_);
    parser_->reset();
    return false;
}

}  // namespace tarvo::nmea_tool
