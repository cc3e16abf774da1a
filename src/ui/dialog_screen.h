#pragma once

// The screen the dialogs are laid out for: its size in pixels and the scale
// factors (pixels per inch divided by 96). The shell sets it when it
// measures the screen; until then it comes from TARVO_SCREEN ("240x320") and
// TARVO_DPI (96 or 192), else a 240 × 320 screen at 96 dpi.

#include <QFont>

#include "platform/resources/resource_types.h"
#include "ui/dialog_units.h"
#include "ui/screen.h"

namespace tarvo::ui {

using DialogScreen = ScreenMetrics;

DialogScreen dialog_screen();
void set_dialog_screen(const DialogScreen& screen);

// Popup menus, context menus and message boxes in the dialogs' font at the
// screen's scale, so that they read at the size of everything around them.
// Needs the application object; does nothing without one.
void scale_popups(const DialogScreen& screen);

// The template's font (its face and size in points) at the screen's scale;
// the stand-in faces are installed on first use.
QFont dialog_font(const platform::resources::DialogTemplate& dialog, const DialogScreen& screen);

// The dialog units of a font, measured as the device measures them: the
// average width of the 52 Latin letters and the line height.
DialogBaseUnits dialog_base_units(const QFont& font);

// Height of the title strip and of a menu bar at the top and bottom of a
// full-screen dialog.
int title_bar_height(const DialogScreen& screen);
int menu_bar_height(const DialogScreen& screen);

}  // namespace tarvo::ui
