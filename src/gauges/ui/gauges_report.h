#pragma once

// The command "Сохранить датчики...": the current values of all gauges, group
// by group, written into a UTF-16 text file the user names.

#include <string>
#include <string_view>

#include "platform/clock.h"
#include "util/buffered_file.h"

class QWidget;

namespace tarvo::gauges {

// The whole command: the save dialog proposes a name made of the local time;
// cancelling it ends the command. Failures are told in a message box.
void save_gauges_report(QWidget* owner = nullptr);

// The report into `path` (replaced without asking), headed by `local`, the
// local time the command started. A file that cannot be created and one that
// could not be written in full are told; true when the report is complete.
bool save_gauges_report_to(QWidget* owner, std::u16string_view path,
                           const platform::SystemTime& local);

// "2026-03-05_09-07-02.txt".
std::u16string gauges_report_file_name(const platform::SystemTime& local);

// A time of day in the user's format with its seconds ("09:07:02", "9:07:02
// AM"): how the report writes it and the "time" gauge shows it.
std::u16string locale_time_of_day(const platform::SystemTime& time);

// The local date and time in the user's formats: "05.03.2026 09:07:02".
std::u16string gauges_report_date_time(const platform::SystemTime& local);

// The text of the report after its byte-order mark: the date line, then each
// group with its underlined name and one padded line per gauge.
void write_gauges_report(util::BufferedFile& out, std::u16string_view date_time);

}  // namespace tarvo::gauges
