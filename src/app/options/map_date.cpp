/*
 * Writes a map's date as text; an unknown day, 0, is tested as the 1st, because QDate accepts no
 * day 0.
 */
#include "app/options/map_date.h"

#include <QDate>

namespace tarvo::options {

QString format_map_date(int year, int month, int day, const QLocale& locale) {
    const QDate date(year, month, day == 0 ? 1 : day);
    if (year <= 0 || !date.isValid()) {
        return {};
    }
    if (day != 0) {
        return locale.toString(date, QLocale::LongFormat);
    }
    return locale.standaloneMonthName(month, QLocale::LongFormat) + QLatin1Char(' ') +
           QString::number(year);
}

}  // namespace tarvo::options
