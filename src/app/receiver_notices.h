#pragma once

// What the main window does with a receiver notice once the current page was
// told of it: the GPS state may post the next notice of that kind, and the
// question whether to read every satellite system is asked here, on the
// window thread (the reader thread that raised it never waits for it).

#include <cstdint>

#include "gps/gps_notices.h"

class QWidget;

namespace tarvo::app {

// "Приемник передает данные нескольких спутниковых систем (ГЛОНАСС,
// Galileo...). Использовать их?"
inline constexpr std::uint32_t k_text_all_talkers_question = 2150;

void receiver_notice_handled(gps::GpsNotice kind, QWidget* window);

}  // namespace tarvo::app
