#pragma once

// What every page asks of the window that shows it: the size of the picture
// it draws into (the back buffer) and a repaint once its data has changed.

namespace tarvo::app {

class PageSurface {
  public:
    virtual ~PageSurface() = default;

    virtual int page_width() const = 0;
    virtual int page_height() const = 0;
    virtual void refresh_now() = 0;
};

}  // namespace tarvo::app
