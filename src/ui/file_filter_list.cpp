/*
 * Builds the file-type entries from the formats and answers questions about them by position. The
 * constructor fills entries_ through add, and the order made there is the numbering that the
 * lookups and the dialogs rely on. The two free functions convert between zero-based positions and
 * one-based filter numbers.
 */
#include "ui/file_filter_list.h"

#include "platform/resources/strings.h"

namespace tarvo::ui {

FileFilterList::FileFilterList(std::span<const FileFormatInfo> formats,
                               AllFormatsEntry all_formats) {
    entries_.reserve(formats.size() + 1);
    if (all_formats == AllFormatsEntry::yes) {
        std::u16string joined;
        // A format without a default extension still adds its pattern here, though it gets no
        // entry of its own below. "*.trv" and "*.txt" join to "*.trv;*.txt".
        for (const FileFormatInfo& format : formats) {
            if (format.hidden || format.pattern.empty()) {
                continue;
            }
            if (!joined.empty()) {
                joined += u';';
            }
            joined += format.pattern;
        }
        add(k_text_all_formats, std::move(joined), std::nullopt);
    }
    for (const FileFormatInfo& format : formats) {
        if (format.hidden || format.pattern.empty() || !format.default_extension) {
            continue;
        }
        add(format.name_id, format.pattern, format.default_extension);
    }
}

void FileFilterList::add(std::uint32_t name_id, std::u16string pattern,
                         std::optional<std::u16string> default_extension) {
    std::u16string text = platform::load_string(name_id);
    text += u" (";
    text += pattern;
    text += u')';
    entries_.push_back({std::move(text), std::move(pattern), std::move(default_extension)});
}

std::optional<std::u16string> FileFilterList::default_extension(std::size_t index) const {
    return index < entries_.size() ? entries_[index].default_extension : std::nullopt;
}

std::u16string FileFilterList::buffer() const {
    std::u16string text;
    for (const FileFilterEntry& entry : entries_) {
        text += entry.text;
        text += u'\0';
        text += entry.pattern;
        text += u'\0';
    }
    text += u'\0';
    return text;
}

// The index is not checked here: with 3 entries a stored 7 gives filter index 8 and no extension,
// so the caller must test the range.
FileDialogStart file_dialog_start(const FileFilterList& filters, std::uint32_t stored_index) {
    return {stored_index + 1, filters.default_extension(stored_index)};
}

std::optional<std::optional<std::u16string>> extension_for_filter(const FileFilterList& filters,
                                                                  std::uint32_t index) {
    if (index < 1 || index > filters.size()) {
        return std::nullopt;
    }
    // An entry without an extension gives a present outer value with an empty inner one, which
    // callers can tell from the nullopt above.
    return filters.default_extension(index - 1);
}

}  // namespace tarvo::ui
