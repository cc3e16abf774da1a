#include "gauges/ui/gauges_report.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include "gauges/gauge.h"
#include "platform/file.h"
#include "platform/format.h"
#include "ui/file_dialogs.h"
#include "ui/file_filter_list.h"
#include "ui/messages/file_errors.h"

namespace tarvo::gauges {
namespace {

constexpr std::uint32_t k_text_text_file = 2275;
// The width the gauge names are padded to, so the values line up.
constexpr std::size_t k_name_column = 20;
// Each of the value and unit texts of a report line.
constexpr std::size_t k_report_text_capacity = 64;
// What the user's date and time formats may give, each.
constexpr qsizetype k_date_time_capacity = 64;

// The report's one file type. Its entry carries the extension "txt": a
// file-type list leaves out the entries without one, and an empty list would
// leave the save dialog without any type.
ui::FileFilterList report_filters() {
    const ui::FileFormatInfo text_file{k_text_text_file, u"*.txt", u"txt", false};
    return ui::FileFilterList({&text_file, 1}, ui::AllFormatsEntry::no);
}

// The save dialog of the report. It has one file type and nothing of it to
// remember: no setting.
bool choose_report_file(QWidget* owner, std::u16string& file_name) {
    return ui::choose_save_file(owner, u"", report_filters(), file_name) >= 0;
}

// The locale's long time format is the one with seconds; the time zone it
// may carry is not part of a time of day.
QString time_format_with_seconds(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return format.trimmed();
}

void write_group(util::BufferedFile& out, const GaugeGroup& group) {
    out.write_wide(group.name);
    out.write_wide(u"\r\n");
    out.write_repeat(u'-', group.name.size());
    out.write_wide(u"\r\n");
    for (const GaugeType* type = group.first_type; type != nullptr; type = type->next_in_group) {
        if (!type->gauge) {
            continue;
        }
        out.write_wide(type->name);
        if (type->name.size() < k_name_column) {
            out.write_repeat(u' ', k_name_column - type->name.size());
        }
        std::u16string value;
        std::u16string unit;
        type->gauge->get_text(value, unit, k_report_text_capacity);
        // A gauge that overruns its capacity still gives a line of the set width.
        value.resize(std::min(value.size(), k_report_text_capacity));
        unit.resize(std::min(unit.size(), k_report_text_capacity));
        out.write_format(u" %s %s\r\n", value, unit);
    }
    out.write_wide(u"\r\n");
}

}  // namespace

std::u16string gauges_report_file_name(const platform::SystemTime& local) {
    return platform::format(u"%d-%02d-%02d_%02d-%02d-%02d.txt", local.year, local.month, local.day,
                            local.hour, local.minute, local.second);
}

std::u16string locale_time_of_day(const platform::SystemTime& time) {
    const QLocale locale;
    const QTime of_day(time.hour, time.minute, time.second);
    return locale.toString(of_day, time_format_with_seconds(locale))
        .left(k_date_time_capacity)
        .toStdU16String();
}

std::u16string gauges_report_date_time(const platform::SystemTime& local) {
    const QLocale locale;
    const QDate date(local.year, local.month, local.day);
    const QString date_text =
        locale.toString(date, QLocale::ShortFormat).left(k_date_time_capacity);
    return (date_text + QLatin1Char(' ')).toStdU16String() + locale_time_of_day(local);
}

void write_gauges_report(util::BufferedFile& out, std::u16string_view date_time) {
    out.write_wide(date_time);
    out.write_wide(u"\r\n\r\n");
    for (const GaugeGroup* group : gauge_groups()) {
        write_group(out, *group);
    }
}

bool save_gauges_report_to(QWidget* owner, std::u16string_view path,
                           const platform::SystemTime& local) {
    // Written beside the target and put in place only when complete: a full
    // card leaves no empty or cut-short report behind.
    platform::ReplacingFile file = platform::ReplacingFile::create(path);
    if (!file.is_open()) {
        messages::report_create_error(owner, path, file.error());
        return false;
    }
    util::BufferedFile out(file.file());
    out.write_bom();
    write_gauges_report(out, gauges_report_date_time(local));
    out.flush();
    const bool written = !out.failed() && file.commit();
    if (!written) {
        const int error = file.error();
        file.abandon();
        messages::report_write_error(owner, path, error);
    }
    return written;
}

void save_gauges_report(QWidget* owner) {
    const platform::SystemTime local = platform::local_time();
    std::u16string path = gauges_report_file_name(local);
    if (!choose_report_file(owner, path)) {
        return;
    }
    save_gauges_report_to(owner, path, local);
}

}  // namespace tarvo::gauges
