#pragma once

// The fixed list of pages and which one is current. What a change of page
// shows (title, the checked View item, greyed zoom items, a repaint) goes
// through the host, so the list's rules are tested without a window.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/pane.h"

namespace tarvo::app {

class PageHost {
  public:
    virtual ~PageHost() = default;
    virtual void show_page_title(int title_text_id) = 0;
    virtual void check_page_item(std::size_t index) = 0;
    virtual void enable_zoom_items(bool enabled) = 0;
    virtual void refresh_now() = 0;
};

class PageList {
  public:
    PageList(std::vector<ui::Pane*> pages, PageHost& host);

    std::size_t size() const { return pages_.size(); }
    ui::Pane& page(std::size_t index) const { return *pages_[index]; }
    ui::Pane& current() const { return *pages_[current_]; }
    std::size_t current_index() const { return current_; }

    // Start-up: `create` every page in order, then make the page stored in
    // "Page" current (a value past the end means the last page).
    void create_pages();
    void restore_current_page();

    void select_page(std::size_t index);
    void next_page();
    void previous_page();

    // Shutdown: the current page is told it stops being current, then every
    // page is destroyed in order.
    void destroy_pages();

  private:
    void page_became_current();

    std::vector<ui::Pane*> pages_;
    PageHost& host_;
    std::size_t current_ = 0;
};

}  // namespace tarvo::app
