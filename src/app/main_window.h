#pragma once

// The program's only top-level window: the device's screen. It owns the
// menu bar at the bottom, the back buffer every page draws into, the window
// timers and full screen, and it hosts the pages: drawing, stylus, zoom keys,
// ticks, receiver notices and the commands it does not handle go to the
// current page.

#include <QElapsedTimer>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "app/commands.h"
#include "app/device_screen.h"
#include "app/page_list.h"
#include "gps/gps_notices.h"
#include "platform/draw/image.h"
#include "ui/menu_bar.h"

namespace tarvo::app {

// What the Action button's key-down remembers for a point saved after a
// one-second hold.
struct PendingSavePoint {
    bool armed = false;
    float x_degrees = 0;
    float y_degrees = 0;
    double fix_time = 0;
    float altitude = 0;
};

class PageArea;

class MainWindow : public QWidget, public PageHost, public gps::GpsNoticeSink {
  public:
    MainWindow(const DeviceScreen& screen, std::vector<ui::Pane*> pages);
    ~MainWindow() override;

    // False when the menu bar resource could not be built.
    bool has_menu_bar() const { return menu_bar_ != nullptr; }

    PageList& pages() { return pages_; }
    CommandTable& commands() { return commands_; }

    // Fills the pending save point on the Action key-down, and saves it after
    // the hold; both come with the map and the waypoint store.
    void set_save_point_source(std::function<PendingSavePoint()> source) {
        save_point_source_ = std::move(source);
    }
    void set_save_point_sink(std::function<void(const PendingSavePoint&)> sink) {
        save_point_sink_ = std::move(sink);
    }
    // Called with each notice kind after the current page was told.
    void set_notice_handled(std::function<void(gps::GpsNotice)> handled) {
        notice_handled_ = std::move(handled);
    }

    // PageHost
    void show_page_title(int title_text_id) override;
    void check_page_item(std::size_t index) override;
    void enable_zoom_items(bool enabled) override;
    void refresh_now() override;

    // Receiver threads: queue the notice for the window thread.
    void post_notice(gps::GpsNotice kind) override;

    void update_menu_state();
    void run_command(int id);
    void capture_pen(int x, int y);
    void release_pen();
    bool pen_captured() const { return pen_captured_; }
    int capture_x() const { return capture_x_; }
    int capture_y() const { return capture_y_; }

    bool full_screen() const { return full_screen_; }
    void enter_full_screen();
    void leave_full_screen();

    // Shown, not minimised, raised and active: at start-up, when a later
    // start asks for it and when the tray icon is tapped.
    void bring_to_front();

    // The orderly exit: "SafeExit" = true, then the window closes.
    void exit_in_order();

    const platform::Image& back_buffer() const { return back_buffer_; }
    // Paints the current page into the back buffer now (tests, screenshots).
    void render_page();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void customEvent(QEvent* event) override;
    bool event(QEvent* event) override;

  private:
    friend class PageArea;

    bool build_menu_bar();
    void add_page_items();
    QAction* menu_action(int id) const;
    void page_area_resized(int width, int height);
    // A desktop window's size and state, kept for the next start.
    void store_window_size();
    void paint_page(QPainter& painter);
    void action_key_down();
    void action_key_up();
    void action_key_released();
    void hold_timer_fired();
    void tick();
    void keep_awake();

    // Stylus, with the tap-and-hold gesture recognised before pen-down is sent.
    void stylus_down(int x, int y, bool context_button);
    void stylus_move(int x, int y);
    void stylus_up(int x, int y);
    void hold_gesture_fired();

    DeviceScreen screen_;
    PageList pages_;
    CommandTable commands_;
    PageArea* page_area_ = nullptr;
    ui::MenuBar* menu_bar_ = nullptr;
    QMenu* view_menu_ = nullptr;
    std::vector<QAction*> page_actions_;
    platform::Image back_buffer_;
    bool full_screen_ = false;
    bool pen_captured_ = false;
    int capture_x_ = 0;
    int capture_y_ = 0;
    PendingSavePoint pending_;
    QTimer hold_timer_;     // 10: the Action button held for a second
    QTimer release_timer_;  // tells a real release from the key repeating
    QTimer tick_timer_;     // 12: the current page's two-second tick
    QTimer awake_timer_;    // 11: keeping the screen awake
    QTimer size_store_timer_;
    std::function<PendingSavePoint()> save_point_source_;
    std::function<void(const PendingSavePoint&)> save_point_sink_;
    std::function<void(gps::GpsNotice)> notice_handled_;

    // Gesture state: a press waits for the tap-and-hold decision.
    QTimer gesture_timer_;
    bool gesture_pending_ = false;
    bool pen_down_sent_ = false;
    int gesture_x_ = 0;
    int gesture_y_ = 0;
};

// The one main window of the process, while it exists.
MainWindow* main_window();

// After a change of language: this instance leaves in order and a new one
// starts with "/Start", which waits for this one to let go of the device.
void restart_program(const std::function<bool()>& start_new_instance);
void restart_program();

}  // namespace tarvo::app
