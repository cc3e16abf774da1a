#pragma once

// A colour as the catalogue writes it: 8-bit red, green and blue.

#include <cstdint>

namespace tarvo::map {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    // From the familiar 0xRRGGBB notation of the tables.
    static constexpr Rgb hex(std::uint32_t value) {
        return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                static_cast<std::uint8_t>(value)};
    }
    constexpr std::uint32_t value() const {
        return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
    }

    bool operator==(const Rgb&) const = default;
};

}  // namespace tarvo::map
