/*
 * Turns a numeric fix type code into its display name through a table indexed by the code, so the
 * table order must match FixTypeCode.
 */
#include "gps/gps_fix.h"

#include <array>

namespace tarvo::gps {

std::u16string_view fixTypeName(std::int32_t code) {
    static constexpr std::array<std::u16string_view, 12> names = {
        u"Invalid", u"Unknown", u"2D",        u"3D",        u"2D diff", u"3D diff",
        u"PPS",     u"RTK",     u"Float RTK", u"Estimated", u"Manual",  u"Simulation",
    };
    // Negative codes are rejected before the cast; -1 and 12 both give "Unknown".
    if (code < 0 || static_cast<std::size_t>(code) >= names.size()) {
        return u"Unknown";
    }
    return names[static_cast<std::size_t>(code)];
}

}  // namespace tarvo::gps
