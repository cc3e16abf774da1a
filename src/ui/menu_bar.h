#pragma once

// The menu bar at the bottom of a window or dialog: a strip of buttons built
// from a menu-bar resource. Text buttons show their caption text, image
// buttons one 16 × 16 image of a toolbar bitmap at the screen's scale;
// drop-down buttons open a popup of the bar's menu, check buttons stay
// pressed, the others send their command.

#include <QMenu>
#include <QToolButton>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "ui/dialog_screen.h"

namespace tarvo::ui {

class MenuBar final : public QWidget {
  public:
    using CommandSink = std::function<void(std::uint16_t command)>;

    // Null when the menu-bar resource or its menu is missing. `bitmap_id` and
    // `bitmap_count` name the toolbar bitmap whose images the buttons use.
    static std::unique_ptr<MenuBar> create(std::uint32_t menu_bar_id, std::uint32_t bitmap_id,
                                           int bitmap_count, const DialogScreen& screen,
                                           CommandSink on_command, QWidget* parent = nullptr);

    // The bar's menu, whose popups the drop-down buttons show.
    QMenu* menu() const { return menu_.get(); }
    // The button of a command; null when the bar has none.
    QToolButton* button(std::uint16_t command) const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    MenuBar(std::unique_ptr<QMenu> menu, QWidget* parent);

    std::unique_ptr<QMenu> menu_;
};

}  // namespace tarvo::ui
