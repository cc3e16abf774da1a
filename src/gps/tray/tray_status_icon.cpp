/*
 * A report goes through the tracker and, when that asks for it, a queued call to apply(), which
 * takes the wanted image, keeps it in shown_ and updates the tray. addStatusIcon() must run first,
 * since it loads the images and sets added_. The icon itself is created only where a system tray
 * is available, so tray_ can stay null while added_ is true.
 */
#include "gps/tray/tray_status_icon.h"

#include <QMetaObject>
#include <QString>
#include <utility>

#include "gps/tray/notification_key.h"
#include "gps/tray/tray_texts.h"
#include "ui/icons.h"

namespace tarvo::gps::tray {
namespace {

constexpr int k_bubble_ms = 5000;

constexpr std::array<StatusIconImage, 3> k_images{
    StatusIconImage::no_connection,
    StatusIconImage::no_satellites,
    StatusIconImage::satellites_used,
};

// The enumerators' values also serve as icon resource numbers, so they are shifted to start at 0.
// They must stay within two of no_connection: with no_connection at n, n + 2 gives slot 2, the
// last one in icons_.
std::size_t index_of(StatusIconImage image) {
    return static_cast<std::size_t>(static_cast<std::uint32_t>(image) -
                                    static_cast<std::uint32_t>(StatusIconImage::no_connection));
}

QString qt_text(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

}  // namespace

TrayStatusIcon::TrayStatusIcon(std::function<void()> raise_main_window, QObject* parent)
    : QObject(parent), raiseMainWindow_(std::move(raise_main_window)) {}

TrayStatusIcon::~TrayStatusIcon() {
    removeStatusIcon();
}

void TrayStatusIcon::addStatusIcon() {
    if (added_) {
        return;
    }
    for (const StatusIconImage image : k_images) {
        icons_[index_of(image)] = QIcon(ui::load_app_icon(static_cast<std::uint32_t>(image)));
    }
    silence_receiver_notification();
    added_ = true;
    // Whatever the readers reported before the icon went up is shown now.
    tracker_.take();
    // wanted() answers even when no telling was pending, which take() does not. An apply() queued
    // earlier then finds nothing to take and returns, unless a newer report has come in.
    shown_ = tracker_.wanted();
    put_in_tray();
}

void TrayStatusIcon::removeStatusIcon() {
    // With added_ false, an apply() still in the queue records its image but does not put the icon
    // back.
    added_ = false;
    if (tray_) {
        tray_->hide();
        tray_.reset();
    }
}

void TrayStatusIcon::showNoConnection() {
    if (tracker_.showNoConnection()) {
        tell_window();
    }
}

void TrayStatusIcon::showSatellitesUsed(int count) {
    if (tracker_.showSatellitesUsed(count)) {
        tell_window();
    }
}

void TrayStatusIcon::tell_window() {
    // Posted, never sent: the caller is a reader thread.
    QMetaObject::invokeMethod(
        this, [this] { apply(); }, Qt::QueuedConnection);
}

void TrayStatusIcon::apply() {
    const std::optional<StatusIconImage> wanted = tracker_.take();
    if (!wanted) {
        return;
    }
    // Stored before the added_ test, so shown_image() follows the reports while no icon is up.
    shown_ = *wanted;
    if (!added_) {
        return;
    }
    if (!tray_) {
        put_in_tray();  // the desktop's tray may have started after the program
        return;
    }
    tray_->setIcon(icon_of(shown_));
}

void TrayStatusIcon::put_in_tray() {
    // When no tray is available, tray_ stays null and the next change tries again through apply().
    if (tray_ || !QSystemTrayIcon::isSystemTrayAvailable()) {
        return;
    }
    tray_ = std::make_unique<QSystemTrayIcon>(icon_of(shown_));
    tray_->setToolTip(qt_text(notification_title()));
    connect(tray_.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Other activation reasons, such as a middle click or a request for the context
                // menu, do nothing.
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
                    tapped();
                }
            });
    tray_->show();
}

void TrayStatusIcon::tapped() {
    if (tray_ && QSystemTrayIcon::supportsMessages()) {
        tray_->showMessage(qt_text(notification_title()),
                           qt_text(plain_bubble_text(notification_body_html())), icon_of(shown_),
                           k_bubble_ms);
    }
    // Raised even when no bubble could be shown; an empty function is skipped because calling it
    // would throw.
    if (raiseMainWindow_) {
        raiseMainWindow_();
    }
}

const QIcon& TrayStatusIcon::icon_of(StatusIconImage image) const {
    return icons_[index_of(image)];
}

}  // namespace tarvo::gps::tray
