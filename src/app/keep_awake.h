#pragma once

// Keeping the screen awake while the program is in front. The desktop has no
// idle time-outs to read, so the idle reset is repeated every 30 seconds, as
// the device does when its shortest time-out is 0; the reset asks the desktop
// session (over D-Bus) to count it as user activity so the screen does not
// blank. Without a session bus nothing happens.

namespace tarvo::app {

inline constexpr int k_keep_awake_ms = 30000;

void reset_idle_timer();

}  // namespace tarvo::app
