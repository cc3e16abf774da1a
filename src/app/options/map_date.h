#pragma once

// A map's date of last update as the user's locale writes it.

#include <QLocale>
#include <QString>
#include <cstdint>

namespace tarvo::options {

// The long date when the day is known (1 … 31), the month and year when it
// is 0; empty when the date is no real date.
QString format_map_date(int year, int month, int day, const QLocale& locale = QLocale());

}  // namespace tarvo::options
