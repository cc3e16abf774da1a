#pragma once

// Colours as the handheld platform stores them: 0x00BBGGRR, red in the low byte.

#include <cstdint>

namespace tarvo::platform {

struct Colour {
    std::uint32_t value = 0;

    constexpr std::uint8_t red() const { return value & 0xFF; }
    constexpr std::uint8_t green() const { return (value >> 8) & 0xFF; }
    constexpr std::uint8_t blue() const { return (value >> 16) & 0xFF; }

    constexpr bool operator==(const Colour&) const = default;
};

constexpr Colour rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return Colour{static_cast<std::uint32_t>(red) | static_cast<std::uint32_t>(green) << 8 |
                  static_cast<std::uint32_t>(blue) << 16};
}

}  // namespace tarvo::platform
