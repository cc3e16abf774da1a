#pragma once

// Writing the index of an atlas folder: every map file of the own format in
// the folder gets a record with its name, bounds and zoom range, so that the
// atlas can choose its members without opening them. The indexing itself
// knows no window: the shell shows progress and messages through the
// observer, tools pass none.

#include <optional>
#include <string>
#include <string_view>

namespace tarvo::atlas {

// Names longer than this do not fit a record and are left out.
inline constexpr int k_max_member_name = 28;

class IndexObserver {
  public:
    virtual ~IndexObserver() = default;
    // The first member of this indexing whose name is too long was skipped.
    virtual void long_name_skipped() {}
    // `percent` of the folder's map files are done; answering false cancels.
    virtual bool step(int /*percent*/) { return true; }
};

// Writes "Index.tidx" into `folder` (replacing one that is there) and answers
// the number of maps indexed, 0 when none was found; -1 when the observer
// cancelled; nullopt when the index file cannot be created or written. The
// index file stays in every case: callers decide whether to delete it.
std::optional<int> index_atlas_folder(std::u16string_view folder,
                                      IndexObserver* observer = nullptr);

// The index file of a folder.
std::u16string index_path(std::u16string_view folder);

// True when `path` names the index file of `folder` (compared without case).
bool is_index_of(std::u16string_view path, std::u16string_view folder);

}  // namespace tarvo::atlas
