#pragma once

// The file-type list of the open and save dialogs, built from a list of file
// formats in the order the user sees them. Beside each entry's text stands
// its default extension, which the dialog takes over when the user picks
// that entry.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tarvo::ui {

inline constexpr std::uint32_t k_text_all_formats = 2276;

// What a file format tells the dialogs about itself.
struct FileFormatInfo {
    std::uint32_t name_id = 0;                        // text id of its name
    std::u16string pattern;                           // "*.trv"; empty for none
    std::optional<std::u16string> default_extension;  // "trv"
    bool hidden = false;
};

struct FileFilterEntry {
    std::u16string text;     // "<name> (<pattern>)"
    std::u16string pattern;  // patterns separated by ";"
    std::optional<std::u16string> default_extension;
};

enum class AllFormatsEntry { no, yes };

class FileFilterList {
  public:
    FileFilterList() = default;
    // The open dialogs want the entry for all formats first, the save
    // dialogs do not.
    FileFilterList(std::span<const FileFormatInfo> formats, AllFormatsEntry all_formats);

    const std::vector<FileFilterEntry>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }

    // The default extension of the zero-based entry; none for the entry for
    // all formats and for an index beyond the list.
    std::optional<std::u16string> default_extension(std::size_t index) const;

    // The list as one text: each entry's text and pattern ended by a zero,
    // and one more zero at the end. It grows as needed, so no entry is ever
    // cut.
    std::u16string buffer() const;

  private:
    void add(std::uint32_t name_id, std::u16string pattern,
             std::optional<std::u16string> default_extension);

    std::vector<FileFilterEntry> entries_;
};

// Where a file dialog starts from the remembered (zero-based) filter: the
// one-based filter index the dialog is given and the default extension,
// which is there only when the stored index is within the list.
struct FileDialogStart {
    std::uint32_t filter_index = 1;
    std::optional<std::u16string> default_extension;
};
FileDialogStart file_dialog_start(const FileFilterList& filters, std::uint32_t stored_index);

// The default extension after the user picked the one-based filter `index`;
// nothing when the index is outside 1 … size (the extension stays as it was).
std::optional<std::optional<std::u16string>> extension_for_filter(const FileFilterList& filters,
                                                                  std::uint32_t index);

}  // namespace tarvo::ui
