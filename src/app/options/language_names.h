#pragma once

// How a language shows in the language list: its name in the device's
// language, followed in brackets by its own name and its English name where
// they differ from it.

#include <QString>
#include <cstdint>

namespace tarvo::options {

// "<shown> (<native> / <english>)", leaving out the names equal to `shown`.
QString compose_language_name(const QString& shown, const QString& native, const QString& english);

// The item text for a language id; the id in hexadecimal when the id is
// unknown.
QString language_display_name(std::uint16_t language);

}  // namespace tarvo::options
