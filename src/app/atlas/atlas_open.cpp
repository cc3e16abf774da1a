/*
 * Builds an atlas index for a folder and opens it as a map, telling the user about progress and
 * failures. Opening reuses an existing index and otherwise goes through re-indexing, which clears
 * the old file and runs the indexer. The indexer reports back through an observer that moves the
 * progress bar and passes on the user's cancel.
 */
#include "app/atlas/atlas_open.h"

#include "map/atlas/atlas_indexer.h"
#include "map/atlas/atlas_map.h"
#include "map/open_map.h"
#include "map/page/map_page.h"
#include "platform/file.h"
#include "ui/messages/message_box.h"
#include "ui/progress_dialog.h"
#include "ui/wait_cursor.h"
#include "util/file_helpers.h"

namespace tarvo::atlas {

namespace {

class ProgressObserver : public IndexObserver {
  public:
    ProgressObserver(QWidget* owner, const bool& cancel) : owner_(owner), cancel_(cancel) {}

    void long_name_skipped() override {
        messages::show_warning(owner_, k_text_long_names, k_max_member_name);
    }
    bool step(int percent) override {
        ui::step_progress(percent);
        // False asks the indexer to stop; the flag is read afresh at each step.
        return !cancel_;
    }

  private:
    QWidget* owner_;
    // Bound to the local in index_folder whose address the progress dialog gets, so the observer
    // must not outlive that call.
    const bool& cancel_;
};

}  // namespace

int index_folder(QWidget* owner, std::u16string_view folder) {
    bool cancel = false;
    ui::open_progress(owner, k_text_indexing, &cancel);
    std::optional<int> indexed;
    {
        const ui::WaitCursor wait;
        ProgressObserver observer(owner, cancel);
        indexed = index_atlas_folder(folder, &observer);
    }
    ui::close_progress();
    if (!indexed) {
        messages::show_error(owner, k_text_cannot_create_index);
        return 0;
    }
    return *indexed;
}

int reindex(QWidget* owner, std::u16string_view folder) {
    const std::u16string index = index_path(folder);
    if (util::file_exists(index)) {
        // An open atlas is closed before its index file is removed; another open map stays.
        if (map::map_is_open() && is_index_of(map::current_map()->path(), folder)) {
            messages::show_info(owner, k_text_atlas_open);
            map::close_map_on_page();
            map::render_map_image();
        }
        if (!platform::remove_file(index)) {
            messages::show_error(owner, k_text_cannot_delete_index, index);
            return 0;
        }
    }
    const int n = index_folder(owner, folder);
    if (n > 0) {
        return n;
    }
    // A cancelled run gives -1 and skips this warning, but its index file is still removed below.
    if (n == 0) {
        messages::show_warning(owner, k_text_no_maps, folder);
    }
    platform::remove_file(index);
    return 0;
}

map::MapFilePtr open_atlas(QWidget* owner, std::u16string_view folder) {
    register_atlas_format();
    const std::u16string index = index_path(folder);
    if (!util::file_exists(index) && reindex(owner, folder) == 0) {
        return nullptr;
    }
    return map::open_map(index, map::Reporting::on);
}

}  // namespace tarvo::atlas
