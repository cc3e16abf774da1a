/*
 * Turns a menu-bar template into a row of tool buttons and sends the user's choices to one
 * callback as 16-bit command ids. create() looks up the template, then its menu, and gives up with
 * null before any widget exists if either is missing. Clicks on ordinary buttons reach the
 * callback directly, while drop-down buttons open popups that stay owned by the bar's menu and
 * report through their own signal. The command is also kept as a property on each button, which is
 * how button() finds it again later.
 */
#include "ui/menu_bar.h"

#include <QHBoxLayout>
#include <QImage>
#include <QPainter>

#include "platform/resources/lookup.h"
#include "platform/resources/strings.h"
#include "ui/menus.h"

namespace tarvo::ui {

namespace res = platform::resources;

namespace {

// The state and style bytes are bit sets tested one bit at a time. A state of 0x05, for example,
// is checked (0x01) plus enabled (0x04), while a state of 0 gives a button that is visible but
// disabled.
constexpr std::uint8_t k_state_checked = 0x01;
constexpr std::uint8_t k_state_enabled = 0x04;
constexpr std::uint8_t k_state_hidden = 0x08;
constexpr std::uint8_t k_style_separator = 0x01;
constexpr std::uint8_t k_style_check = 0x02;
constexpr std::uint8_t k_style_drop_down = 0x08;
constexpr int k_image_size = 16;

// Cuts one square out of a horizontal strip of images and enlarges it. Each failure returns a null
// image, which create() takes as the sign to show the caption instead.
QImage toolbar_image(std::uint32_t bitmap_id, int index, int count, int scale) {
    const std::vector<std::uint8_t>* bytes = platform::find_bitmap_image(bitmap_id);
    if (!bytes || index < 0 || index >= count) {
        return {};
    }
    const QImage strip = QImage::fromData(bytes->data(), static_cast<int>(bytes->size()));
    // Image 2 covers columns 32 to 47, so the strip must be at least 48 pixels wide. Without this
    // test copy() would not fail but fill the part beyond the edge with blank pixels, and the
    // button would get an empty icon instead of its text.
    if (strip.isNull() || (index + 1) * k_image_size > strip.width()) {
        return {};
    }
    // Nearest-neighbour stretching keeps the 16-pixel artwork crisp at 2 ×.
    return strip.copy(index * k_image_size, 0, k_image_size, k_image_size)
        .scaled(k_image_size * scale, k_image_size * scale, Qt::IgnoreAspectRatio,
                Qt::FastTransformation);
}

}  // namespace

MenuBar::MenuBar(std::unique_ptr<QMenu> menu, QWidget* parent)
    : QWidget(parent), menu_(std::move(menu)) {}

void MenuBar::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // The device's bar is set off from the page above by a dark line.
    QPainter painter(this);
    // Buttons are child widgets and paint over their parent; the line stays visible because the
    // layout in create() leaves a top margin of one pixel.
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(0, 0, width() - 1, 0);
}

std::unique_ptr<MenuBar> MenuBar::create(std::uint32_t menu_bar_id, std::uint32_t bitmap_id,
                                         int bitmap_count, const DialogScreen& screen,
                                         CommandSink on_command, QWidget* parent) {
    const res::MenuBarTemplate* bar = platform::find_menu_bar_template(menu_bar_id);
    if (!bar) {
        return nullptr;
    }
    std::unique_ptr<QMenu> menu = load_app_menu(bar->menu_id);
    if (!menu) {
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<MenuBar> strip(new MenuBar(std::move(menu), parent));
    strip->setFixedHeight(menu_bar_height(screen));
    strip->setFont(dialog_font({}, screen));
    strip->setAutoFillBackground(true);
    strip->setBackgroundRole(QPalette::Button);
    auto* layout = new QHBoxLayout(strip.get());
    layout->setContentsMargins(2 * screen.scale_x, 1, 2 * screen.scale_x, 1);
    layout->setSpacing(2 * screen.scale_x);
    for (const res::MenuBarButton& entry : bar->buttons) {
        if (entry.style & k_style_separator) {
            // A separator only widens the gap and makes no widget, so button() can never return
            // one.
            layout->addSpacing(6 * screen.scale_x);
            continue;
        }
        auto* button = new QToolButton(strip.get());
        button->setAutoRaise(true);
        button->setProperty("tarvo_command", static_cast<unsigned>(entry.command));
        // Hidden entries still get a button, so it can be found by its command and shown later.
        button->setVisible(!(entry.state & k_state_hidden));
        button->setEnabled(entry.state & k_state_enabled);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        const QImage image = toolbar_image(bitmap_id, entry.image, bitmap_count, screen.scale_x);
        if (!image.isNull()) {
            button->setIcon(QPixmap::fromImage(image));
            button->setIconSize(image.size());
        }
        if (entry.caption_id != 0) {
            button->setText(QString::fromStdU16String(platform::load_string(entry.caption_id)));
        }
        // An image wins over the caption: the text is set on the button but not drawn. Without an
        // image the caption is all the button shows.
        button->setToolButtonStyle(image.isNull() ? Qt::ToolButtonTextOnly
                                                  : Qt::ToolButtonIconOnly);
        const std::uint16_t command = entry.command;
        if (entry.style & k_style_drop_down) {
            // popup_index is a position in the bar's menu, with separators counted. setMenu() does
            // not take ownership, so the popup must live as long as the button; the bar's menu_
            // member keeps it.
            if (QMenu* popup = sub_menu(*strip->menu_, entry.popup_index)) {
                button->setMenu(popup);
                // The popup opens on the press itself, and the button's own action is not
                // triggered, so a drop-down entry needs no click handler.
                button->setPopupMode(QToolButton::InstantPopup);
                // The arrow of a drop-down is implied on the device's bar.
                button->setStyleSheet(
                    QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
            }
        } else {
            // Checkable has to come first, because setChecked() is ignored on a button that is not
            // checkable. The checked bit therefore has no effect without the check style.
            button->setCheckable(entry.style & k_style_check);
            button->setChecked(entry.state & k_state_checked);
            // The callback and the command are captured by value, since the handler runs long
            // after create() has returned. clicked() comes from user clicks and not from
            // setChecked(), so setting the initial state sends no command.
            QObject::connect(button, &QToolButton::clicked, [on_command, command] {
                if (on_command) {
                    on_command(command);
                }
            });
        }
        layout->addWidget(button);
    }
    layout->addStretch(1);
    // The bar shows the popups themselves, so their choices are not seen by
    // the menu above them; nested popups report to the popup they came from.
    for (QAction* action : strip->menu_->actions()) {
        // Connect only this first level: connecting nested popups too would send their commands
        // twice.
        if (QMenu* popup = action->menu()) {
            QObject::connect(popup, &QMenu::triggered, [on_command](QAction* chosen) {
                // Command 0 means that the action carries none, so it is not passed on.
                if (on_command && menu_command(chosen) != 0) {
                    on_command(menu_command(chosen));
                }
            });
        }
    }
    return strip;
}

QToolButton* MenuBar::button(std::uint16_t command) const {
    for (QToolButton* button : findChildren<QToolButton*>()) {
        if (button->property("tarvo_command").toUInt() == command) {
            return button;
        }
    }
    return nullptr;
}

}  // namespace tarvo::ui
