#pragma once

// The shell keeps how each kind of notification announces itself under
// "ControlPanel\Notifications", one sub-key per notification class. The
// receiver notice is informative only: when the shell has that key, the
// program records for its class that it neither sounds nor vibrates. Where
// no shell keeps the key (a desktop), nothing is written.

#include <string_view>

namespace tarvo::gps::tray {

inline constexpr std::u16string_view k_notification_class =
    u"{64DCFFDF-DD70-4610-A3F9-2B6046813A52}";
inline constexpr std::u16string_view k_notifications_key = u"ControlPanel\\Notifications";

// True when the class's values were written.
bool silence_receiver_notification();

}  // namespace tarvo::gps::tray
