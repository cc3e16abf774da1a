#pragma once

// The keys of the map commands that have no menu item: F5 (or Ctrl+R) draws
// the map again, Ctrl with an arrow key moves the view 20 pixels that way
// (the plain arrows switch pages and zoom). Beside the Up and Down keys, "+"
// and "-" and the mouse wheel zoom the current page as well.

#include <QObject>
#include <functional>

namespace tarvo::map {

// Watches the key presses of a window and hands the bound commands to
// `run_command` (the window's command dispatch, which gives them to the
// current page).
class MapKeyFilter : public QObject {
  public:
    MapKeyFilter(QObject& window, std::function<void(int)> run_command);
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool wheel(int delta);

    std::function<void(int)> run_command_;
    int wheel_delta_ = 0;  // eighths of a degree not yet turned into steps
};

}  // namespace tarvo::map
