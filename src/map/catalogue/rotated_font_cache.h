#pragma once

// Line labels are drawn with fonts turned along the line. Making a font is
// slow, so each family keeps one font per whole degree from -90 to 90, made
// the first time it is asked for and kept until the map page goes.

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <utility>

#include "map/catalogue/font_style.h"
#include "map/catalogue/label_styles.h"

namespace tarvo::map {

inline constexpr int k_min_label_angle = -90;
inline constexpr int k_max_label_angle = 90;
inline constexpr std::size_t k_label_angles = k_max_label_angle - k_min_label_angle + 1;

// The template turned by a whole number of degrees, counter-clockwise: the
// escapement counts tenths of a degree in 0 ... 3599, so negative angles
// wrap around.
FontStyle rotated_font_style(const FontStyle& font, int degrees);

// Font is the drawing layer's font handle; the factory makes one from a
// description. Angles outside -90 ... 90 are taken at the nearest end.
template <class Font>
class RotatedFontCache {
  public:
    using Factory = std::function<Font(const FontStyle&)>;

    // The templates already scaled for the screen, indexed by family.
    RotatedFontCache(std::array<FontStyle, k_rotated_families> templates, Factory factory)
        : templates_(templates), factory_(std::move(factory)) {}

    const Font& font(RotatedFamily family, int degrees) {
        const int angle = degrees < k_min_label_angle   ? k_min_label_angle
                          : degrees > k_max_label_angle ? k_max_label_angle
                                                        : degrees;
        const auto f = static_cast<std::size_t>(family);
        std::optional<Font>& slot = fonts_[f][static_cast<std::size_t>(angle - k_min_label_angle)];
        if (!slot) {
            slot.emplace(factory_(rotated_font_style(templates_[f], angle)));
        }
        return *slot;
    }

    std::size_t fonts_made() const {
        std::size_t count = 0;
        for (const auto& family : fonts_) {
            for (const auto& slot : family) {
                count += slot.has_value() ? 1 : 0;
            }
        }
        return count;
    }

  private:
    std::array<FontStyle, k_rotated_families> templates_;
    Factory factory_;
    std::array<std::array<std::optional<Font>, k_label_angles>, k_rotated_families> fonts_;
};

}  // namespace tarvo::map
