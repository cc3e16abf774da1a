#pragma once

// The receiver's icon in the desktop's notification tray. Reader threads
// report the connection through the ReceiverStatusIcon calls; the icon
// itself changes on the window thread, where a queued call hands over the
// latest state. A tap on the icon shows the information bubble and brings
// the main window to the front. Without a tray (a bare X server, the
// offscreen platform) nothing is shown, and the state is still followed.

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>
#include <array>
#include <functional>
#include <memory>

#include "gps/status_icon.h"
#include "gps/tray/status_icon_tracker.h"

namespace tarvo::gps::tray {

class TrayStatusIcon final : public QObject, public ReceiverStatusIcon {
  public:
    explicit TrayStatusIcon(std::function<void()> raise_main_window, QObject* parent = nullptr);
    ~TrayStatusIcon() override;
    TrayStatusIcon(const TrayStatusIcon&) = delete;
    TrayStatusIcon& operator=(const TrayStatusIcon&) = delete;

    // Window thread, at start-up once the main window exists: the icon goes
    // up showing no connection.
    void addStatusIcon();
    // Window thread, at shutdown: the icon leaves the tray. Later reports
    // are still followed but shown nowhere.
    void removeStatusIcon();

    // Any thread.
    void showNoConnection() override;
    void showSatellitesUsed(int count) override;

    // What a tap on the icon does.
    void tapped();

    // Window thread: the icon the tray shows (or would show without one).
    StatusIconImage shown_image() const { return shown_; }
    int shownSatellites() const { return tracker_.shownSatellites(); }
    bool is_in_tray() const { return tray_ != nullptr; }
    bool is_added() const { return added_; }

  private:
    void tell_window();
    void apply();
    void put_in_tray();
    const QIcon& icon_of(StatusIconImage image) const;

    std::function<void()> raiseMainWindow_;
    StatusIconTracker tracker_;
    std::array<QIcon, 3> icons_;
    std::unique_ptr<QSystemTrayIcon> tray_;
    StatusIconImage shown_ = StatusIconImage::no_connection;
    bool added_ = false;
};

}  // namespace tarvo::gps::tray
