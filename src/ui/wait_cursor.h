#pragma once

// The wait cursor shown while a map opens, an atlas is indexed or waypoints
// are read and written.

namespace tarvo::ui {

void show_wait_cursor();
// Back to the arrow, however many wait cursors were shown.
void show_arrow_cursor();

// Shows the wait cursor for as long as it lives.
class WaitCursor {
  public:
    WaitCursor() { show_wait_cursor(); }
    ~WaitCursor() { show_arrow_cursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace tarvo::ui
