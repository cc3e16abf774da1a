#pragma once

// The wait cursor shown while a map opens, an atlas is indexed or waypoints
// are read and written.

namespace tarvo::ui {

// Shows the wait cursor for as long as it lives. Each one takes back only
// the cursor it set, so a wait inside another keeps the outer one showing.
class WaitCursor {
  public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

  private:
    bool shown_ = false;
};

}  // namespace tarvo::ui
