/*
 * Runs the main window: key, stylus, menu and receiver events become calls on the current page,
 * which is drawn through a back buffer the size of the page area. Stylus and action-key input
 * first passes timers that tell a tap from a hold. A command goes to the command table and, when
 * that has no handler, to the page; the same table decides which menu items are enabled. Closing
 * the window ends in closeEvent, which stores a pending size and sets the mark of an orderly exit
 * before the event loop quits.
 */
#include "app/main_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "app/keep_awake.h"
#include "app/shell_services.h"
#include "app/window_size.h"
#include "platform/draw/qt_draw_context.h"
#include "platform/draw/qt_image.h"
#include "platform/resources/strings.h"
#include "settings/settings.h"
#include "ui/menu_bar.h"
#include "ui/menus.h"

namespace tarvo::app {

namespace {

using platform::load_string;
constexpr int k_toolbar_images = 5;
constexpr int k_hold_ms = 1000;
// A release that a press follows this soon was the key repeating: on a busy
// X server a repeat can arrive without its repeat mark.
constexpr int k_release_grace_ms = 80;
constexpr int k_tick_ms = 2000;
// How long a still stylus must stay down to be a tap-and-hold, and how far
// it may wander meanwhile.
constexpr int k_gesture_ms = 500;
constexpr int k_gesture_slop = 5;
// A desktop window keeps its size once the user stops dragging its edge.
constexpr int k_size_store_ms = 500;

// Receiver notices arrive as these event types, one per kind.
QEvent::Type notice_event_type(gps::GpsNotice kind) {
    // post_notice and customEvent both use this mapping, so an event posted for one kind is
    // recognised as that kind on arrival.
    return static_cast<QEvent::Type>(QEvent::User + gps::notice_index(kind));
}

QString qt_text(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

MainWindow* g_main_window = nullptr;

}  // namespace

MainWindow* main_window() {
    return g_main_window;
}

void restart_program(const std::function<bool()>& start_new) {
    // The old window closes first, so "SafeExit" is set and a pending size is stored before the
    // new instance starts.
    if (g_main_window != nullptr) {
        g_main_window->exit_in_order();
    }
    start_new();
}

void restart_program() {
    restart_program(start_new_instance);
}

// The part of the window the pages draw on: everything but the menu bar.
class PageArea : public QWidget {
  public:
    explicit PageArea(MainWindow& window) : QWidget(&window), window_(window) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        // Without focus here, key presses go to the main window's own handlers.
        setFocusPolicy(Qt::NoFocus);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        window_.paint_page(painter);
    }
    void resizeEvent(QResizeEvent*) override { window_.page_area_resized(width(), height()); }
    void mousePressEvent(QMouseEvent* e) override {
        window_.stylus_down(e->position().toPoint().x(), e->position().toPoint().y(),
                            e->button() == Qt::RightButton);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        window_.stylus_move(e->position().toPoint().x(), e->position().toPoint().y());
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // A right press is handled completely on the way down, so its release must not end a
        // stylus gesture.
        if (e->button() != Qt::RightButton) {
            window_.stylus_up(e->position().toPoint().x(), e->position().toPoint().y());
        }
    }

  private:
    MainWindow& window_;
};

MainWindow::MainWindow(const DeviceScreen& screen, std::vector<ui::Pane*> pages)
    : screen_(screen), pages_(std::move(pages), *this) {
    g_main_window = this;
    // Closing hides the window without deleting it, so the object can still be used after
    // exit_in_order.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    if (screen.fixed) {
        setFixedSize(screen.width, screen.height);
    } else {
        const WindowSize size = remembered_window_size({screen.width, screen.height, false});
        setMinimumSize(k_min_window_width, k_min_window_height);
        // The normal size is set before the maximised state, so the window has a size to return to
        // when the user restores it.
        resize(size.width, size.height);
        if (size.maximised) {
            setWindowState(Qt::WindowMaximized);
        }
        size_store_timer_.setSingleShot(true);
        connect(&size_store_timer_, &QTimer::timeout, this, [this] { store_window_size(); });
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    page_area_ = new PageArea(*this);
    // The stretch factor gives the page all the room the menu bar leaves, including the bar's own
    // room while it is hidden.
    layout->addWidget(page_area_, 1);
    if (build_menu_bar()) {
        layout->addWidget(menu_bar_);
    }

    hold_timer_.setSingleShot(true);
    hold_timer_.setTimerType(Qt::PreciseTimer);
    connect(&hold_timer_, &QTimer::timeout, this, [this] { hold_timer_fired(); });
    release_timer_.setSingleShot(true);
    release_timer_.setTimerType(Qt::PreciseTimer);
    connect(&release_timer_, &QTimer::timeout, this, [this] { action_key_released(); });
    connect(&tick_timer_, &QTimer::timeout, this, [this] { tick(); });
    connect(&awake_timer_, &QTimer::timeout, this, [this] { keep_awake(); });
    tick_timer_.start(k_tick_ms);
    gesture_timer_.setSingleShot(true);
    connect(&gesture_timer_, &QTimer::timeout, this, [this] { hold_gesture_fired(); });

    // The window's own commands; the pages' context commands fall through.
    commands_.set(command::exit, [this] { exit_in_order(); });
    commands_.set(
        command::zoom_in, [this] { pages_.current().zoom_in(); },
        [this] { return pages_.current().can_zoom(); });
    commands_.set(
        command::zoom_out, [this] { pages_.current().zoom_out(); },
        [this] { return pages_.current().can_zoom(); });
    commands_.set(command::full_screen,
                  [this] { full_screen_ ? leave_full_screen() : enter_full_screen(); });
    commands_.set(
        command::help, [] { show_help(); }, [] { return help_available(); });
}

MainWindow::~MainWindow() {
    // A window created later may have taken the pointer over, and that one must stay reachable.
    if (g_main_window == this) {
        g_main_window = nullptr;
    }
}

// Answers false when the bar cannot be created. The window then runs without one, which is why the
// menu methods below test menu_bar_ or view_menu_ for null.
bool MainWindow::build_menu_bar() {
    const ui::ScreenMetrics bar_screen{screen_.width, screen_.height, screen_.scale(),
                                       screen_.scale()};
    auto bar = ui::MenuBar::create(
        100, 100, k_toolbar_images, bar_screen,
        [this](std::uint16_t id) {
            run_command(id);
            update_menu_state();
        },
        this);
    if (!bar) {
        return false;
    }
    menu_bar_ = bar.release();  // owned by the window from here on
    QMenu& menu = *menu_bar_->menu();
    view_menu_ = ui::sub_menu(menu, 1);
    // A button's tooltip is its menu item's text up to the tab; drop-downs
    // have none.
    for (QToolButton* button : menu_bar_->findChildren<QToolButton*>()) {
        const auto id = static_cast<std::uint16_t>(button->property("tarvo_command").toUInt());
        const QAction* item = button->menu() ? nullptr : ui::find_menu_command(menu, id);
        button->setToolTip(item ? item->text().section(QLatin1Char('\t'), 0, 0).left(128)
                                : QString());
    }
    add_page_items();
    return true;
}

// Gives each page a checkable item in the view menu. Command ids count up from 2000 by page index,
// so the page at index 3 gets 2003. The action group keeps a single item ticked, and page_actions_
// follows page order because check_page_item looks items up by index.
void MainWindow::add_page_items() {
    if (view_menu_ == nullptr) {
        return;
    }
    view_menu_->addSeparator();
    auto* group = new QActionGroup(view_menu_);
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        const int id = command::first_page + static_cast<int>(i);
        const std::u16string title =
            load_string(static_cast<std::uint32_t>(pages_.page(i).title_text_id())).substr(0, 256);
        QAction* action = view_menu_->addAction(qt_text(title));
        action->setData(static_cast<unsigned>(id));
        action->setCheckable(true);
        group->addAction(action);
        page_actions_.push_back(action);
        commands_.set(id, [this, i] { pages_.select_page(i); });
    }
}

QAction* MainWindow::menu_action(int id) const {
    return menu_bar_ ? ui::find_menu_command(*menu_bar_->menu(), static_cast<std::uint16_t>(id))
                     : nullptr;
}

void MainWindow::show_page_title(int title_text_id) {
    setWindowTitle(qt_text(load_string(static_cast<std::uint32_t>(title_text_id)).substr(0, 256)));
}

void MainWindow::check_page_item(std::size_t index) {
    // Without a menu bar the list is empty, so the range check covers that case too. Ticking one
    // item unticks the previous one through the group.
    if (index < page_actions_.size()) {
        page_actions_[index]->setChecked(true);
    }
}

void MainWindow::enable_zoom_items(bool enabled) {
    for (int id : {command::zoom_in, command::zoom_out}) {
        if (QAction* action = menu_action(id)) {
            action->setEnabled(enabled);
        }
    }
}

void MainWindow::refresh_now() {
    // repaint draws at once instead of queueing a paint event. Restarting the timer then puts the
    // next tick a full two seconds after this drawing.
    page_area_->repaint();
    tick_timer_.start(k_tick_ms);
}

void MainWindow::post_notice(gps::GpsNotice kind) {
    // postEvent may be called from any thread and takes ownership of the event, so the notice is
    // handled later, in the window's own thread.
    QCoreApplication::postEvent(this, new QEvent(notice_event_type(kind)));
}

void MainWindow::customEvent(QEvent* event) {
    using gps::GpsNotice;
    for (GpsNotice kind : {GpsNotice::status, GpsNotice::fix, GpsNotice::live_position,
                           GpsNotice::satellites, GpsNotice::all_talkers_question}) {
        if (event->type() != notice_event_type(kind)) {
            continue;
        }
        // The page that is current on delivery hears the notice, even if another one was showing
        // when it was posted.
        ui::Pane& page = pages_.current();
        switch (kind) {
            case GpsNotice::status:
                page.on_status_changed();
                break;
            case GpsNotice::fix:
                page.on_fix_changed();
                break;
            case GpsNotice::live_position:
                page.on_position_changed();
                break;
            case GpsNotice::satellites:
                page.on_satellites_changed();
                break;
            case GpsNotice::all_talkers_question:
                break;  // no page's matter: the program asks it once handled
        }
        // Called after the page, so the page has already taken the notice in when the handler
        // runs.
        if (notice_handled_) {
            notice_handled_(kind);
        }
        return;
    }
    QWidget::customEvent(event);
}

void MainWindow::update_menu_state() {
    if (menu_bar_ == nullptr) {
        return;
    }
    // Every item of the window's menu: greyed without a handler, checked as
    // its command says. Zoom follows the current page and page items their
    // radio group, so both are left alone here.
    const std::function<void(QMenu&)> walk = [&](QMenu& menu) {
        for (QAction* action : menu.actions()) {
            if (QMenu* popup = action->menu()) {
                walk(*popup);
                continue;
            }
            const int id = ui::menu_command(action);
            if (id == 0 || id == command::zoom_in || id == command::zoom_out ||
                (id >= command::first_page && id <= command::last_page)) {
                continue;
            }
            action->setEnabled(commands_.enabled(id));
            // An item becomes checkable the first time its command reports checked and stays so,
            // which lets a later pass clear its tick.
            if (commands_.checked(id) || action->isCheckable()) {
                action->setCheckable(true);
                action->setChecked(commands_.checked(id));
            }
        }
    };
    walk(*menu_bar_->menu());
    for (QToolButton* button : menu_bar_->findChildren<QToolButton*>()) {
        if (button->menu() != nullptr) {
            continue;
        }
        const int id = static_cast<int>(button->property("tarvo_command").toUInt());
        button->setEnabled(commands_.enabled(id) || id == command::zoom_in ||
                           id == command::zoom_out);
        if (button->isCheckable()) {
            button->setChecked(commands_.checked(id));
        }
    }
}

void MainWindow::run_command(int id) {
    if (commands_.run(id)) {
        return;
    }
    pages_.current().on_command(id);
}

// Grabbing the mouse sends its events to the page area even from outside it, until release_pen.
// While the pen is captured, stylus_move passes moves on without a preceding pen-down, and tick
// does not reach the page.
void MainWindow::capture_pen(int x, int y) {
    capture_x_ = x;
    capture_y_ = y;
    pen_captured_ = true;
    page_area_->grabMouse();
}

void MainWindow::release_pen() {
    page_area_->releaseMouse();
    pen_captured_ = false;
}

// The window stands for the device's whole screen, so full screen gives the
// page the room of the menu bar.
void MainWindow::enter_full_screen() {
    if (menu_bar_ != nullptr) {
        // Hiding the bar lets the layout enlarge the page area; its resize event then replaces the
        // back buffer and tells the page.
        menu_bar_->hide();
    }
    full_screen_ = true;
}

void MainWindow::leave_full_screen() {
    if (menu_bar_ != nullptr) {
        menu_bar_->show();
    }
    full_screen_ = false;
}

void MainWindow::bring_to_front() {
    // Never minimised, but a maximised desktop window stays maximised.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void MainWindow::store_window_size() {
    // A stopped timer also means that nothing is left to store, which closeEvent checks.
    size_store_timer_.stop();
    if (screen_.fixed) {
        return;
    }
    // For a maximised window the size kept is the one it returns to: a 400 x 600 window maximised
    // to 1920 x 1080 is stored as 400 x 600 and maximised. Without a valid normal geometry the
    // current size is used.
    const QSize normal = isMaximized() ? normalGeometry().size() : size();
    remember_window_size({normal.isValid() ? normal.width() : width(),
                          normal.isValid() ? normal.height() : height(), isMaximized()});
}

// The close event keeps the size and writes "SafeExit", however the window
// is closed.
void MainWindow::exit_in_order() {
    QWidget::close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A running timer means a resize in the last half second that has not been stored yet and
    // would be lost by quitting.
    if (size_store_timer_.isActive()) {
        store_window_size();
    }
    settings::set_bool(u"SafeExit", true);
    event->accept();
    QCoreApplication::quit();
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && full_screen_) {
        enter_full_screen();
    }
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
        keep_awake();
    }
    return QWidget::event(event);
}

void MainWindow::keep_awake() {
    // The timer is restarted even when the check below fails, so the check repeats and takes
    // effect again once the program is back in front. The constructor only connects this timer; a
    // change of activation starts it.
    awake_timer_.start(k_keep_awake_ms);
    // Only while the program is what the user looks at: the main window or
    // one of its dialogs.
    const QWidget* active = QApplication::activeWindow();
    // With another program in front there is no active window here, and the screen is left to
    // blank as usual.
    if (active != nullptr &&
        (active == this || active->parentWidget() == this || active->windowType() == Qt::Dialog)) {
        reset_idle_timer();
    }
}

void MainWindow::page_area_resized(int width, int height) {
    if (!screen_.fixed) {
        // A desktop window is the screen: a new size is measured as a turned
        // screen is, before the page hears of it.
        follow_screen_size(this->width(), this->height());
        size_store_timer_.start(k_size_store_ms);
    }
    if (back_buffer_.width() == width && back_buffer_.height() == height) {
        return;
    }
    // The new buffer is in place before the page is told, so a page that draws in answer finds the
    // right size.
    back_buffer_ = platform::Image(width, height);
    pages_.current().on_resize();
}

void MainWindow::render_page() {
    // There is nothing to draw on until the page area has been given a size.
    if (back_buffer_.empty()) {
        return;
    }
    platform::QtDrawContext dc(back_buffer_);
    pages_.current().draw(dc);
}

void MainWindow::paint_page(QPainter& painter) {
    if (back_buffer_.empty()) {
        return;
    }
    // The page is drawn anew for each paint, so an uncovered window shows the present state and
    // not the last picture.
    render_page();
    painter.drawImage(0, 0, platform::qt_image(back_buffer_));
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A held key repeats; the hold is timed from its first press.
            if (!event->isAutoRepeat()) {
                action_key_down();
            }
            return;
        case Qt::Key_Left:
            pages_.previous_page();
            return;
        case Qt::Key_Right:
            pages_.next_page();
            return;
        case Qt::Key_Up:
            pages_.current().zoom_in();
            return;
        case Qt::Key_Down:
            pages_.current().zoom_out();
            return;
        case Qt::Key_F1:
            show_help();
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

void MainWindow::keyReleaseEvent(QKeyEvent* event) {
    // A held key can send pairs of release and press marked as repeats; only an unmarked release
    // counts as letting go.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !event->isAutoRepeat()) {
        action_key_up();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

// Two timers tell a short press from a hold. The press arms pending_ and starts the 1000 ms hold
// timer; the release starts the 80 ms grace timer. A new press 30 ms later cancels that release,
// and the hold still counts from the first press. If the grace runs out first, action_key_released
// toggles full screen; if the hold does, hold_timer_fired passes the point on.
void MainWindow::action_key_down() {
    if (release_timer_.isActive()) {
        // A release with a press right after it is the key repeating, even
        // where the window system did not say so: the hold goes on.
        release_timer_.stop();
        return;
    }
    // The source is asked at the press, so the sink later receives the point as it was then and
    // not as it is a second later.
    pending_ = save_point_source_ ? save_point_source_() : PendingSavePoint{};
    pending_.armed = true;
    hold_timer_.start(k_hold_ms);
}

void MainWindow::action_key_up() {
    // After a completed hold nothing is armed any more, so letting the key go does not toggle full
    // screen as well.
    if (pending_.armed) {
        release_timer_.start(k_release_grace_ms);
    }
}

void MainWindow::action_key_released() {
    if (!pending_.armed) {
        return;
    }
    // Released within the second: a short press toggles full screen.
    pending_.armed = false;
    hold_timer_.stop();
    full_screen_ ? leave_full_screen() : enter_full_screen();
}

void MainWindow::hold_timer_fired() {
    if (!pending_.armed) {
        return;
    }
    hold_timer_.stop();
    // A release still in its grace time is dropped. A key let go at 950 ms would be confirmed only
    // at 1030 ms, so the hold firing at 1000 ms wins.
    release_timer_.stop();
    // Disarmed before the sink runs, so that a release arriving meanwhile is not taken for a short
    // press.
    pending_.armed = false;
    if (save_point_sink_) {
        save_point_sink_(pending_);
    }
}

void MainWindow::tick() {
    // The timer runs on while the stylus is captured; the page just does
    // not hear it.
    if (!pen_captured_) {
        pages_.current().on_tick();
    }
}

void MainWindow::stylus_down(int x, int y, bool context_button) {
    // In full screen the top left 5 x 5 pixels bring the menu bar back; the press then goes on
    // like any other.
    if (full_screen_ && x < 5 && y < 5) {
        leave_full_screen();
    }
    if (context_button) {
        pages_.current().on_tap_and_hold(x, y);
        return;
    }
    // The page is not told of the press yet. A move, a release or the 500 ms timer decides whether
    // it becomes a drag, a tap or a tap-and-hold.
    gesture_pending_ = true;
    pen_down_sent_ = false;
    gesture_x_ = x;
    gesture_y_ = y;
    gesture_timer_.start(k_gesture_ms);
}

void MainWindow::stylus_move(int x, int y) {
    if (gesture_pending_) {
        // Both axes must stay within 5 pixels: after a press at (100, 100), a move to (105, 95)
        // still waits, while (106, 100) starts a drag.
        if (std::abs(x - gesture_x_) <= k_gesture_slop &&
            std::abs(y - gesture_y_) <= k_gesture_slop) {
            return;
        }
        // Moved away: not a tap-and-hold after all.
        gesture_pending_ = false;
        gesture_timer_.stop();
        pen_down_sent_ = true;
        // The withheld press is reported where it happened, so the drag starts there and the
        // current position follows as its first move.
        pages_.current().on_pen_down(gesture_x_, gesture_y_);
    }
    if (pen_down_sent_ || pen_captured_) {
        pages_.current().on_pen_move(x, y);
    }
}

void MainWindow::stylus_up(int x, int y) {
    // Lifted before the timer fired, so this is a plain tap: the page gets the withheld press
    // first and then its release.
    if (gesture_pending_) {
        gesture_pending_ = false;
        gesture_timer_.stop();
        pages_.current().on_pen_down(gesture_x_, gesture_y_);
        pen_down_sent_ = true;
    }
    if (pen_down_sent_) {
        pages_.current().on_pen_up(x, y);
    }
    pen_down_sent_ = false;
}

void MainWindow::hold_gesture_fired() {
    if (!gesture_pending_) {
        return;
    }
    // With both flags cleared, the later stylus_up has nothing to report, and the page gets the
    // hold without a pen-down or pen-up around it.
    gesture_pending_ = false;
    pen_down_sent_ = false;
    pages_.current().on_tap_and_hold(gesture_x_, gesture_y_);
}

}  // namespace tarvo::app
