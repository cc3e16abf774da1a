/*
 * Stores a fault report in a small text file and reads it back. The signal handler composes the
 * text in a fixed buffer: a magic line, the guard's name, the extra number, then the report. Later
 * take_fault_report maps the file, parses it strictly in that same order and deletes it. The
 * writer and the parser share the magic and field constants, so a change to the layout has to be
 * made in both.
 */
#include "platform/faults/fault_report_file.h"

#include <unistd.h>

#include <cstring>

#include "platform/paths.h"
#include "platform/device_folders.h"
#include "platform/text.h"

namespace tarvo::faults {

namespace {

constexpr std::string_view k_magic = "tarvo fault report\n";
constexpr std::string_view k_guard_field = "guard: ";
constexpr std::string_view k_extra_field = "extra: ";

// Appends without allocating; remembers when something did not fit.
struct FixedText {
    char* out;
    std::size_t capacity;
    std::size_t length = 0;
    bool overflow = false;

    // A piece that does not fit is left out whole, and a shorter one after it may still be added,
    // so only the overflow flag tells that the text is incomplete. The length stays below the
    // capacity, which keeps the subtraction from wrapping.
    void append(std::string_view s) {
        // Always one byte short of the capacity: what is written can be read.
        if (s.size() >= capacity - length) {
            overflow = true;
            return;
        }
        std::memcpy(out + length, s.data(), s.size());
        length += s.size();
    }

    void append_number(std::uint32_t value) {
        // Ten digits hold the largest 32-bit value, 4294967295.
        char digits[10];
        std::size_t count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        char reversed[10];
        for (std::size_t i = 0; i < count; ++i) {
            reversed[i] = digits[count - 1 - i];
        }
        append(std::string_view(reversed, count));
    }
};

// Takes one "name: value\n" line off the front of `rest`.
std::optional<std::string_view> take_field(std::string_view& rest, std::string_view field) {
    // On failure the rest is left as it was. From "extra: 3\n" the value is "3", a view into the
    // caller's bytes, and the rest then starts on the next line.
    if (!rest.starts_with(field)) {
        return std::nullopt;
    }
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view value = rest.substr(field.size(), end - field.size());
    rest.remove_prefix(end + 1);
    return value;
}

std::optional<std::uint32_t> parse_number(std::string_view digits) {
    // Nine digits reach at most 999999999, so the sum below cannot wrap in 32 bits.
    if (digits.empty() || digits.size() > 9) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return value;
}

// Reports are plain ASCII lines; anything else did not come from the handler.
bool is_report_text(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        // Bytes above 0x7F are refused whether char is signed or not: they are either negative or
        // greater than 0x7E.
        if (c != '\n' && (c < 0x20 || c > 0x7E)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Builds strings and so allocates; the guards call it ahead of time and keep the native path ready
// for the handler.
std::u16string fault_report_path() {
    return platform::path_join(platform::device_root(), u"fault_report.txt");
}

std::size_t compose_stored_report(GuardKind guard, std::uint32_t extra, std::string_view report,
                                  char* out, std::size_t capacity) {
    FixedText text{out, capacity};
    text.append(k_magic);
    text.append(k_guard_field);
    text.append(guard_name(guard));
    text.append("\n");
    text.append(k_extra_field);
    text.append_number(extra);
    text.append("\n");
    text.append(report);
    text.append("\n");
    // A cut report is given up entirely: on 0 the handler does not open the file. The text has no
    // terminating zero, so callers must go by the length.
    return text.overflow ? 0 : text.length;
}

std::optional<StoredFaultReport> parse_stored_report(platform::ByteView bytes) {
    // The composer stays at least one byte below this capacity, so a file that reaches it was not
    // written by it.
    if (bytes.size() >= k_stored_report_capacity) {
        return std::nullopt;
    }
    std::string_view rest(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!rest.starts_with(k_magic)) {
        return std::nullopt;
    }
    rest.remove_prefix(k_magic.size());
    const auto guard_text = take_field(rest, k_guard_field);
    const auto extra_text = take_field(rest, k_extra_field);
    if (!guard_text || !extra_text) {
        return std::nullopt;
    }
    const auto guard = guard_from_name(*guard_text);
    const auto extra = parse_number(*extra_text);
    if (!guard || !extra) {
        return std::nullopt;
    }
    // The handler ends the file with a line break; without it the file was cut.
    if (!rest.ends_with('\n')) {
        return std::nullopt;
    }
    // A report made of line breaks alone becomes empty here and is then refused.
    while (rest.ends_with('\n')) {
        rest.remove_suffix(1);
    }
    if (!is_report_text(rest)) {
        return std::nullopt;
    }
    return StoredFaultReport{*guard, *extra, platform::from_utf8(rest)};
}

std::optional<StoredFaultReport> take_fault_report() {
    const std::u16string path = fault_report_path();
    std::optional<StoredFaultReport> stored;
    {
        const platform::FileMapping mapping = platform::FileMapping::open(path);
        if (!mapping.is_open()) {
            return std::nullopt;
        }
        // The parser reads the mapped bytes in place, so it has to run while the mapping is open.
        // A file it refuses is deleted below as well.
        stored = parse_stored_report(mapping.view());
    }
    // Shown once: a report that stayed would come back at every start.
    ::unlink(platform::native_path(path).c_str());
    return stored;
}

}  // namespace tarvo::faults
