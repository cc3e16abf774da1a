/*
 * Builds a frameless Qt dialog from a template, with a title bar, a scroll area holding the items
 * and an optional menu bar. Item notices, the done button, accept() and reject() all meet in
 * send_command(), where the caller's procedure may take a command before OK or Cancel ends the
 * dialog or the sheet around it. items_ runs parallel to the template's items, so one index serves
 * both. lay_out_frame() has to run again when the size or the menu bar changes.
 */
#include "ui/dialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <utility>

#include "platform/resources/lookup.h"
#include "ui/dialog_builder.h"
#include "ui/owner_placement.h"
#include "ui/scaled_style.h"
#include "ui/title_bar.h"
#include "ui/window_styles.h"

namespace tarvo::ui {

namespace res = platform::resources;

namespace {

QRect to_qrect(const PixelRect& rect) {
    return {rect.left, rect.top, rect.width, rect.height};
}

}  // namespace

std::unique_ptr<Dialog> Dialog::create(std::uint32_t template_id, QWidget* owner,
                                       DialogProcedure procedure) {
    const res::DialogTemplate* dialog = platform::find_dialog_template(template_id);
    if (!dialog) {
        return nullptr;
    }
    return create_from(*dialog, template_id, owner, std::move(procedure));
}

std::unique_ptr<Dialog> Dialog::create_from(const res::DialogTemplate& dialog,
                                            std::uint32_t template_id, QWidget* owner,
                                            DialogProcedure procedure, const DialogScreen& screen) {
    std::unique_ptr<Dialog> created(
        new Dialog(dialog, template_id, owner, std::move(procedure), screen, false));
    // Runs after the constructor, so that init finds the items built and placed and can look them
    // up.
    if (created->procedure_.init) {
        created->procedure_.init(*created);
    }
    return created;
}

std::unique_ptr<Dialog> Dialog::create_page(std::uint32_t template_id, DialogProcedure procedure,
                                            const DialogScreen& screen) {
    const res::DialogTemplate* dialog = platform::find_dialog_template(template_id);
    if (!dialog) {
        return nullptr;
    }
    std::unique_ptr<Dialog> created(
        new Dialog(*dialog, template_id, nullptr, std::move(procedure), screen, true));
    // The true passed above makes this a page: it shows no title bar, is not placed over an owner,
    // and its OK or Cancel ends the sheet it sits in.
    if (created->procedure_.init) {
        created->procedure_.init(*created);
    }
    return created;
}

// The Qt parent is null even when there is an owner, so the unique_ptr from the create functions
// decides how long the dialog lives.
Dialog::Dialog(const res::DialogTemplate& dialog, std::uint32_t template_id, QWidget* owner,
               DialogProcedure procedure, const DialogScreen& screen, bool page)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint),
      template_(dialog),
      template_id_(template_id),
      owner_(owner ? owner->window() : nullptr),
      procedure_(std::move(procedure)),
      screen_(screen),
      page_(page) {
    // The font comes first: the base units are measured from it, and the items' pixel positions
    // from those units.
    setFont(dialog_font(template_, screen_));
    base_ = dialog_base_units(font());
    // Sees key presses before the focused item does (see eventFilter).
    qApp->installEventFilter(this);
    setAutoFillBackground(true);

    const TitleBar title = make_title_bar(this, screen_);
    title_bar_ = title.bar;
    title_label_ = title.caption;
    done_button_ = title.done;
    // Compared with the whole mask, so a style with only some of its bits gets no title bar.
    title_bar_->setVisible(!page_ && (template_.style & style::ws_caption) == style::ws_caption);
    connect(done_button_, &QToolButton::clicked, this, [this] { send_command(k_command_ok); });

    scroll_ = new QScrollArea(this);
    scroll_->setFrameStyle(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // lay_out_frame() sizes client_ itself, which lets content taller than the dialog scroll.
    scroll_->setWidgetResizable(false);
    client_ = new QWidget;
    scroll_->setWidget(client_);

    items_ = build_dialog_items(template_, client_, [this](std::uint16_t id, ItemNotice notice) {
        send_command(id, notice);
    });
    for (std::size_t i = 0; i < items_.size(); ++i) {
        place_item(items_[i], to_qrect(map_dialog_rect(template_.items[i].rect, base_)));
    }
    set_caption(QString::fromStdU16String(template_.caption));
    apply_scaled_style(this, screen_.scale_x);

    // The template's height is that of the client area, so a visible title bar is added: 200
    // pixels and a bar of 24 make 224. isVisibleTo() is asked because isVisible() stays false
    // until the dialog is shown.
    const QRect own = template_rect_in_pixels();
    resize(own.width(),
           own.height() + (title_bar_->isVisibleTo(this) ? title_bar_height(screen_) : 0));
}

Dialog::~Dialog() = default;

bool Dialog::eventFilter(QObject* watched, QEvent* event) {
    // A key still held when the dialog opened repeats: the Action button
    // held for a second to save a point opens the point's properties, and
    // its repeats would press OK at once. Only a fresh press of Enter counts.
    // Repeats are not always marked: on X a repeat is a release and a press
    // with one time stamp, and unless both are queued when the release is
    // read, both arrive as genuine.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (event->type() == QEvent::KeyRelease) {
                // Noted whichever widget got the release, since the key may have gone down in
                // another window than this one.
                enter_released_at_ = key->timestamp();
                return QDialog::eventFilter(watched, event);
            }
            // A release and a press both stamped 5000 are a repeat, while a press at 5120 is
            // fresh. A stamp of 0 means that none was given, so it is not compared.
            const bool repeat = key->isAutoRepeat() ||
                                (key->timestamp() != 0 && key->timestamp() == enter_released_at_);
            const auto* widget = qobject_cast<const QWidget*>(watched);
            // The filter sees the whole application's events, so only repeats meant for this
            // dialog or its children are swallowed.
            if (repeat && widget != nullptr && (widget == this || isAncestorOf(widget))) {
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

QRect Dialog::template_rect_in_pixels() const {
    return to_qrect(map_dialog_rect(template_.rect, base_));
}

QWidget* Dialog::item(std::uint16_t id) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        // Items without an id cannot be found this way, even when asked for by k_no_item_id;
        // item_at() reaches them.
        if (template_.items[i].id == id && id != res::k_no_item_id) {
            return items_[i];
        }
    }
    return nullptr;
}

QWidget* Dialog::item_at(std::size_t index) const {
    return index < items_.size() ? items_[index] : nullptr;
}

int Dialog::client_width() const {
    const int width = full_screen_ || page_ ? screen_.width : this->width();
    // In landscape the scroll bar's width is taken off whether or not the bar is showing: 320
    // pixels with a bar of 16 leave 304.
    if (screen_.landscape()) {
        return width - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
    }
    return width;
}

void Dialog::set_full_screen(bool full_screen) {
    full_screen_ = full_screen;
    // A page fills what its sheet gives it; the sheet covers the screen.
    if (full_screen && !page_) {
        resize(screen_.width, screen_.height);
    }
    // Needed even after the resize, which sends no event when the size stays the same.
    lay_out_frame();
}

void Dialog::show_done_button(bool shown) {
    done_button_->setVisible(shown);
}

void Dialog::set_caption(const QString& caption) {
    title_label_->setText(caption);
    setWindowTitle(caption);
}

QString Dialog::caption() const {
    return title_label_->text();
}

MenuBar* Dialog::set_menu_bar(std::unique_ptr<MenuBar> bar) {
    // The bar it replaces goes now, so that it takes no room in the layout.
    const std::unique_ptr<MenuBar> previous(std::exchange(menu_bar_, nullptr));
    // Ownership passes to Qt once the bar is a child of the dialog, so the returned pointer is
    // only borrowed. A null bar just removes the old one.
    menu_bar_ = bar.release();
    if (menu_bar_) {
        menu_bar_->setParent(this);
        apply_scaled_style(menu_bar_, screen_.scale_x);
        // A child added to a dialog already on screen stays hidden until it is shown itself.
        menu_bar_->show();
    }
    lay_out_frame();
    return menu_bar_;
}

// The procedure sees a notice first, and true from it ends the matter. Otherwise only a click on
// OK or Cancel has an effect, with its id as the dialog's result.
void Dialog::send_command(std::uint16_t id, ItemNotice notice) {
    if (procedure_.command && procedure_.command(*this, id, notice)) {
        return;
    }
    if (notice != ItemNotice::clicked || (id != k_command_ok && id != k_command_cancel)) {
        return;
    }
    // Inside a sheet, window() is the sheet, and that is what must end. A page standing alone is
    // its own window and ends itself.
    auto* sheet = qobject_cast<QDialog*>(window());
    if (page_ && sheet && sheet != this) {
        sheet->done(id);
    } else {
        done(id);
    }
}

void Dialog::accept() {
    send_command(k_command_ok);
}
// Escape arrives here, so the procedure can keep the dialog open by answering true.
void Dialog::reject() {
    send_command(k_command_cancel);
}

void Dialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    lay_out_frame();
}

void Dialog::showEvent(QShowEvent* event) {
    place_over_owner();
    QDialog::showEvent(event);
}

// Takes the title bar off the top and the menu bar off the bottom; the scroll area gets what is
// left, at least 0.
void Dialog::lay_out_frame() {
    int top = 0;
    if (title_bar_->isVisibleTo(this)) {
        title_bar_->setGeometry(0, 0, width(), title_bar_height(screen_));
        top = title_bar_height(screen_);
    }
    int bottom = height();
    if (menu_bar_) {
        bottom -= menu_bar_->height();
        menu_bar_->setGeometry(0, bottom, width(), menu_bar_->height());
    }
    scroll_->setGeometry(0, top, width(), std::max(0, bottom - top));
    int content_bottom = 0;
    for (const QWidget* widget : items_) {
        // QRect::bottom() is the last row inside, hence the + 1: an item at 10 with a height of 20
        // ends at 30.
        content_bottom = std::max(content_bottom, widget->geometry().bottom() + 1);
    }
    // Leaves four vertical dialog units below the last item; eight make one base height, so a base
    // of 16 gives 8 pixels.
    content_bottom += 4 * base_.y / 8;
    // No wider than the dialog, because there is no horizontal scroll bar to reach the rest.
    client_->resize(std::min(client_width(), width()), std::max(content_bottom, scroll_->height()));
}

void Dialog::place_over_owner() {
    QWidget* owner = owner_.data();
    if (!owner || page_) {
        return;
    }
    // A full-screen dialog gets no offset; others keep the template's position relative to the
    // owner.
    const QPoint offset = full_screen_ ? QPoint() : template_rect_in_pixels().topLeft();
    place_over(*this, *owner, offset);
}

}  // namespace tarvo::ui
