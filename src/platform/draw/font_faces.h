#pragma once

// The faces the program asks for, mapped onto fonts a Debian machine has:
// "Tahoma" is Wine's metric clone (loaded from Wine's font folder, which
// fontconfig does not scan), "Century Gothic" is URW Gothic, and DejaVu Sans
// stands in for anything missing. Needs a running QGuiApplication.

#include <QFont>

#include "platform/draw/font.h"

namespace tarvo::platform {

// Registers the stand-ins once per process; later calls do nothing.
void install_font_stand_ins();

// A font's cell as the handheld measured it: ascent and descent from the
// face's Windows metrics (which Qt does not use for every face), in pixels.
struct FontCell {
    int ascent = 0;
    int descent = 0;
    int height() const { return ascent + descent; }
};
FontCell font_cell(const QFont& font);

// The Qt font for a font description, sizes resolved to pixels the way the
// handheld resolved them. Rotation is left to the caller.
QFont to_qt_font(const Font& font);

}  // namespace tarvo::platform
