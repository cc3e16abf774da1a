#pragma once

// The links of the program's run, one function each: it wires its pieces
// together now and the answered Link unwires exactly that when it goes. The
// program holds them in start-up order (program.cpp).

#include "app/link.h"
#include "gauges/gauge.h"
#include "gps/gauge_feed.h"
#include "gps/status_icon.h"

namespace tarvo::nav {
class WaypointStore;
}

namespace tarvo::app {

class MainWindow;
class MainWindowHost;

// Every committed fix and the loss of the receiver reach the gauges (on the
// reader threads).
class GaugeFanOut final : public gps::GaugeFeed {
  public:
    void gauges_on_fix(const gps::GpsFix& snapshot) override { gauges::gauges_on_fix(snapshot); }
    void gauges_on_position_lost() override { gauges::gauges_on_position_lost(); }
};

// Where each page draws and asks for menus: the main window.
Link page_hosts(MainWindowHost& host);

// The gauges page and the strip over the map, with the selection dialog as
// their chooser; what the gauges learn of the map and of the navigation
// target.
Link gauge_links(MainWindow& window);
// "Сохранить датчики...": the gauges report.
Link gauge_commands(MainWindow& window);

// How the map page opens an atlas folder. Set before the start-up map opens:
// "-D" and a remembered atlas need it.
Link atlas_opening(MainWindow& window);
// Opening a map file and the atlas collections.
Link map_commands(MainWindow& window);
// The options sheet and the two information dialogs of the File menu.
Link option_commands(MainWindow& window);

// The receiver's outputs: the tray icon, the gauges and the window's
// notices. The reader threads use them at any time, so they are set before
// the threads start and cleared after the threads stopped.
Link status_icon_link(gps::ReceiverStatusIcon& icon);
Link gauge_feed_link(gps::GaugeFeed& feed);
Link notice_link(MainWindow& window);

// "Соединяться с GPS".
Link receiver_commands(MainWindow& window);
// The reader threads and the device watch; stopping waits at most 2000 ms
// for them.
Link receiver_threads();

// The Action button held for a second saves a point at the map centre; the
// map page's route points and its waypoint commands at the tapped position.
Link navigation_links(MainWindow& window, nav::WaypointStore& waypoints);
// Saving a point, the waypoint list and stopping navigation.
Link navigation_commands(MainWindow& window, nav::WaypointStore& waypoints);

// The route and the navigation target over the map, with the line to the
// target from the receiver's position.
Link map_overlay();

}  // namespace tarvo::app
