/*
 * Reads the stored language id, or the user's default without one, and keeps its low 16 bits.
 */
#include "settings/language_setting.h"

#include "platform/resources/language.h"
#include "settings/settings.h"

namespace tarvo::settings {

std::uint16_t language_setting() {
    return static_cast<std::uint16_t>(get_dword(u"Language", platform::user_default_language()) &
                                      0xFFFF);
}

}  // namespace tarvo::settings
