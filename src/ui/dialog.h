#pragma once

// A dialog built from a template. Its items are Qt widgets found by their
// template ids; what a dialog procedure would do is given as two
// functions: `init` when the dialog is created, `command` for every item
// notice, menu command and the Done button. Commands 1 (OK) and 2 (Cancel)
// that `command` leaves unhandled end the dialog with that result.
//
// On the device a dialog covers the screen below the navigation bar; here
// the dialog draws that bar itself: a title strip with the caption and, when
// asked for, the Done button ("ok"), which sends command 1.
//
// What a dialog procedure would get as its parameter, the functions capture.
// A dialog belongs to whoever holds it, never to its owner window, which
// only places it and keeps it on top.

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/resources/resource_types.h"
#include "ui/dialog_screen.h"
#include "ui/dialog_units.h"
#include "ui/item_notice.h"
#include "ui/menu_bar.h"

namespace tarvo::ui {

class Dialog;

struct DialogProcedure {
    std::function<void(Dialog& dialog)> init;
    // True when handled.
    std::function<bool(Dialog& dialog, std::uint16_t id, ItemNotice notice)> command;
};

class Dialog final : public QDialog {
  public:
    // Null when neither language module has the template.
    static std::unique_ptr<Dialog> create(std::uint32_t template_id, QWidget* owner,
                                          DialogProcedure procedure);
    // From a template at hand (tests and the picture tool).
    static std::unique_ptr<Dialog> create_from(const platform::resources::DialogTemplate& dialog,
                                               std::uint32_t template_id, QWidget* owner,
                                               DialogProcedure procedure,
                                               const DialogScreen& screen = dialog_screen());
    // A page of a property sheet (a WS_CHILD template): no title strip of its
    // own, as wide as the screen, and OK or Cancel end the sheet around it.
    static std::unique_ptr<Dialog> create_page(std::uint32_t template_id, DialogProcedure procedure,
                                               const DialogScreen& screen = dialog_screen());
    ~Dialog() override;

    bool is_page() const { return page_; }

    std::uint32_t template_id() const { return template_id_; }
    const platform::resources::DialogTemplate& dialog_template() const { return template_; }
    const DialogScreen& screen() const { return screen_; }
    DialogBaseUnits base_units() const { return base_; }

    // The item with that id (the first, when several share it); null when
    // there is none. Items without an id are found by position.
    QWidget* item(std::uint16_t id) const;
    template <typename Widget>
    Widget* item_as(std::uint16_t id) const {
        return qobject_cast<Widget*>(item(id));
    }
    QWidget* item_at(std::size_t index) const;
    std::size_t item_count() const { return items_.size(); }

    // The area the items live in and its width for the layout.
    QWidget* client() const { return client_; }
    int client_width() const;

    // The shell's set-up (`init_dialog`): full screen, the Done button.
    void set_full_screen(bool full_screen);
    void show_done_button(bool shown);
    QToolButton* done_button() const { return done_button_; }

    // The caption in the title strip and the window title.
    void set_caption(const QString& caption);
    QString caption() const;

    // Puts a menu bar at the bottom edge; its commands reach `command`.
    MenuBar* set_menu_bar(std::unique_ptr<MenuBar> bar);
    MenuBar* menu_bar() const { return menu_bar_; }

    // Sends a command as an item would; unhandled 1 and 2 end the dialog.
    void send_command(std::uint16_t id, ItemNotice notice = ItemNotice::clicked);

    // OK, Enter and Escape go through `command` as 1 and 2.
    void accept() override;
    void reject() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    Dialog(const platform::resources::DialogTemplate& dialog, std::uint32_t template_id,
           QWidget* owner, DialogProcedure procedure, const DialogScreen& screen, bool page);
    void lay_out_frame();
    void place_over_owner();
    QRect template_rect_in_pixels() const;

    platform::resources::DialogTemplate template_;
    std::uint32_t template_id_;
    QPointer<QWidget> owner_;
    DialogProcedure procedure_;
    DialogScreen screen_;
    DialogBaseUnits base_;
    bool page_ = false;
    bool full_screen_ = false;
    QWidget* title_bar_ = nullptr;
    QLabel* title_label_ = nullptr;
    QToolButton* done_button_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* client_ = nullptr;
    MenuBar* menu_bar_ = nullptr;
    std::vector<QWidget*> items_;
    // When Enter was last let go, in the window system's time (0: unknown).
    unsigned long enter_released_at_ = 0;
};

}  // namespace tarvo::ui
