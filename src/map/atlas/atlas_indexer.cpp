/*
 * Indexes a folder in one pass over its entries. A provisional header goes out first, each
 * accepted map adds its record and widens the common bounds, and the header is then written again
 * with the final bounds. A file is accepted by its name pattern, its name length and the magic in
 * its header. The observer hears of each record after it is written and can end the pass early.
 */
#include "map/atlas/atlas_indexer.h"

#include <dirent.h>
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <memory>

#include "map/atlas/atlas_index.h"
#include "map/trv_layout.h"
#include "platform/file.h"
#include "platform/file_mapping.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "util/buffered_file.h"
#include "util/file_helpers.h"

namespace tarvo::atlas {

namespace {

// Only a first filter: member_record() still checks the magic of each file that matches.
constexpr char16_t k_map_pattern[] = u"*.trv";
// 100 ns steps from 1601 to 1970.
constexpr std::uint64_t k_file_time_of_1970 = 116444736000000000ull;

bool equal_without_case(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (platform::fold_case(a[i]) != platform::fold_case(b[i])) {
            return false;
        }
    }
    return true;
}

// Answers 0 when the file cannot be examined or was last written before 1970, since negative
// seconds would turn into a huge number in the unsigned sum.
std::uint64_t last_write_time(const std::string& native) {
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0 || st.st_mtim.tv_sec < 0) {
        return 0;
    }
    // Seconds become 10,000,000 steps each and nanoseconds are divided by 100: 1 s and 500 ns
    // after 1970 adds 10,000,005 steps.
    return k_file_time_of_1970 + static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 10000000ull +
           static_cast<std::uint64_t>(st.st_mtim.tv_nsec) / 100;
}

// The record of a member map, or nothing when the file is not one.
std::optional<IndexRecord> member_record(std::u16string_view folder, std::u16string_view name) {
    const std::u16string path = platform::path_join(folder, name);
    if (platform::plain_file_error(path) != 0) {
        return std::nullopt;  // links are not members: they could lead out of the folder
    }
    platform::File file = platform::File::open(path, platform::File::Mode::read_only);
    if (!file.is_open()) {
        return std::nullopt;
    }
    std::array<std::uint8_t, map::trv::k_header_size> header{};
    // A file shorter than a full header is no map, and the fields below are read only once all
    // header bytes are there.
    if (file.read(header.data(), header.size()) != header.size()) {
        return std::nullopt;
    }
    const platform::ByteView bytes(header.data(), header.size());
    for (std::size_t i = 0; i < 4; ++i) {
        if (header[i] != map::trv::k_magic[i]) {
            return std::nullopt;
        }
    }
    IndexRecord record;
    record.name = std::u16string(name);
    record.stamp = write_time_stamp(last_write_time(platform::native_path(path)));
    record.bounds.west = bytes.get<std::int32_t>(map::trv::k_west);
    record.bounds.south = bytes.get<std::int32_t>(map::trv::k_south);
    record.bounds.east = bytes.get<std::int32_t>(map::trv::k_east);
    record.bounds.north = bytes.get<std::int32_t>(map::trv::k_north);
    record.most_detailed_bits = bytes.get<std::uint16_t>(map::trv::k_most_detailed_bits);
    record.least_detailed_bits = bytes.get<std::uint16_t>(map::trv::k_least_detailed_bits);
    return record;
}

void widen(map::MapRect& bounds, const map::MapRect& member) {
    bounds.west = std::min(bounds.west, member.west);
    bounds.south = std::min(bounds.south, member.south);
    bounds.east = std::max(bounds.east, member.east);
    bounds.north = std::max(bounds.north, member.north);
}

}  // namespace

std::u16string index_path(std::u16string_view folder) {
    return platform::path_join(folder, k_index_file_name);
}

bool is_index_of(std::u16string_view path, std::u16string_view folder) {
    // Both paths are compared over their first 260 units at most; differences beyond that do not
    // count.
    constexpr std::size_t k_compared = 260;
    const std::u16string index = index_path(folder);
    return equal_without_case(path.substr(0, k_compared),
                              std::u16string_view(index).substr(0, k_compared));
}

std::optional<int> index_atlas_folder(std::u16string_view folder, IndexObserver* observer) {
    // create_always empties an existing index at once, so the old one is gone even if the pass is
    // later cancelled or fails.
    platform::File file =
        platform::File::open(index_path(folder), platform::File::Mode::create_always);
    if (!file.is_open()) {
        return std::nullopt;
    }
    util::BufferedFile out(file);
    map::MapRect bounds;
    // Holds the place of the header, so the records start at byte 32. The final header has the
    // same length and overwrites exactly these bytes.
    const HeaderBytes empty_header = encode_index_header(bounds);
    out.write_bytes(empty_header.data(), empty_header.size());

    const std::u16string pattern = platform::path_join(folder, k_map_pattern);
    // Counted by pattern alone, so it includes long names and files that turn out not to be maps.
    // With four matches and one of them no map, the last step reports 3 * 100 / 4 = 75.
    const std::size_t total = util::count_entries(pattern);
    int k = 0;
    bool cancelled = false;
    bool warned = false;
    // An empty folder means the current directory, which opendir() accepts as "." but not as an
    // empty string.
    const std::string native = folder.empty() ? std::string(".") : platform::native_path(folder);
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(native.c_str()), ::closedir);
    while (dir && !cancelled) {
        const dirent* entry = ::readdir(dir.get());
        if (entry == nullptr) {
            break;
        }
        const std::u16string name = platform::from_utf8(entry->d_name);
        if (name == u"." || name == u".." || !util::matches_pattern(name, k_map_pattern) ||
            equal_without_case(name, k_index_file_name)) {
            continue;
        }
        // Encoding would cut such a name, and the record would then name a different file. 28
        // units still fit; 29 are skipped.
        if (name.size() > k_record_name_chars) {
            if (!warned && observer != nullptr) {
                observer->long_name_skipped();
            }
            // Set with or without an observer; it limits the message to one for each indexing.
            warned = true;
            continue;
        }
        const std::optional<IndexRecord> record = member_record(folder, name);
        if (!record) {
            continue;
        }
        widen(bounds, record->bounds);
        const RecordBytes bytes = encode_index_record(*record);
        out.write_bytes(bytes.data(), bytes.size());
        ++k;
        // The product is formed before the division, as k / total alone would be 0 until the end.
        // A total of 0 counts as done instead of dividing by zero.
        const int percent =
            total > 0 ? static_cast<int>(static_cast<std::size_t>(k) * 100 / total) : 100;
        // Asked after the record is written and counted in the bounds, so a cancelled index still
        // describes the maps it holds.
        if (observer != nullptr && !observer->step(percent)) {
            cancelled = true;
        }
    }
    // The bounds are complete only now, after the last record, also when the observer cancelled.
    out.seek(0);
    const HeaderBytes header = encode_index_header(bounds);
    out.write_bytes(header.data(), header.size());
    // Buffered bytes may reach the file only here, so failed() is asked afterwards to include
    // their errors.
    out.flush();
    if (out.failed()) {
        return std::nullopt;
    }
    // A write error has already answered nullopt above, so it takes precedence over a cancel.
    return cancelled ? -1 : k;
}

}  // namespace tarvo::atlas
