/*
 * Keeps one page of a list current and moves between pages. A switch deactivates the old page,
 * moves the index, activates the new page, updates the host, stores the index and asks for a
 * repaint, in that order. The list must hold at least one page, since size() - 1 would wrap and
 * the modulo would divide by zero.
 */
#include "app/page_list.h"

#include <algorithm>

#include "settings/settings.h"

namespace tarvo::app {

PageList::PageList(std::vector<ui::Pane*> pages, PageHost& host)
    : pages_(std::move(pages)), host_(host) {}

void PageList::create_pages() {
    for (ui::Pane* page : pages_) {
        page->create();
    }
}

void PageList::restore_current_page() {
    const std::uint32_t stored = settings::get_dword(u"Page", 0);
    current_ = std::min<std::size_t>(stored, pages_.size() - 1);
    page_became_current();
}

void PageList::page_became_current() {
    ui::Pane& page = current();
    page.activate();
    host_.show_page_title(page.title_text_id());
    host_.check_page_item(current_);
    host_.enable_zoom_items(page.can_zoom());
    settings::set_dword(u"Page", static_cast<std::uint32_t>(current_));
}

void PageList::select_page(std::size_t index) {
    index = std::min(index, pages_.size() - 1);
    if (index == current_) {
        return;
    }
    // current() follows current_, so the old page has to be told before the index moves.
    current().deactivate();
    current_ = index;
    page_became_current();
    host_.refresh_now();
}

void PageList::next_page() {
    current().deactivate();
    current_ = (current_ + 1) % pages_.size();
    page_became_current();
    host_.refresh_now();
}

void PageList::previous_page() {
    current().deactivate();
    // Adding the size first keeps the unsigned index from wrapping: with 4 pages, 0 becomes (0 + 4
    // - 1) % 4 = 3.
    current_ = (current_ + pages_.size() - 1) % pages_.size();
    page_became_current();
    host_.refresh_now();
}

void PageList::destroy_pages() {
    current().deactivate();
    for (ui::Pane* page : pages_) {
        page->destroy();
    }
}

}  // namespace tarvo::app
