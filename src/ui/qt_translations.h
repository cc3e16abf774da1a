#pragma once

// Qt's own texts (the buttons of message boxes, the menus of edit fields) in
// the language of the program's texts, from Qt's translation files
// (Debian's qt6-translations-l10n). Without a file for that language they
// stay English.

#include <cstdint>
#include <string>

namespace tarvo::ui {

// Installs the translations for the language of the primary language module;
// true when a translation file was found. Needs the application object.
bool install_qt_translations();
bool install_qt_translations(std::uint16_t language);

// Takes them out again (shutdown and tests).
void remove_qt_translations();

}  // namespace tarvo::ui
