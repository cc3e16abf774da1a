/*
 * Checks that satellite reports end up as the image of the tray icon, whichever thread they come
 * from. A report from a reader thread updates the count at once, while the image waits for a
 * queued call on the window thread, so the tests drain the Qt queue before they look at it. They
 * compare shown_image() instead of looking into a tray, since that value is kept with or without
 * one. The icon also has to take over reports made before it goes up, follow the commits of the
 * GPS state, and be destroyed with a call still queued.
 */
#include "gps/tray/tray_status_icon.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSystemTrayIcon>
#include <QTest>
#include <thread>
#include <vector>

#include "gps/gps_fix.h"
#include "gps/gps_state.h"
#include "support/temp_folder.h"
#include "ui/icons.h"

namespace tarvo::gps::tray {
namespace {

using I = StatusIconImage;

// Has to run on the thread that owns the icon, as Qt delivers queued calls there. The second call
// also delivers what was posted while the first was handling events.
void drain_queued_calls() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

// Offscreen there is no tray; under a desktop that has one, the same calls
// put the icon in it.
TEST(TrayStatusIcon, FollowsTheStateWithOrWithoutATray) {
    const test::TempHome home;
    // Declared before the icon, whose callback holds a reference to it.
    int raised = 0;
    TrayStatusIcon icon([&raised] { ++raised; });
    icon.addStatusIcon();
    EXPECT_TRUE(icon.is_added());
    // Whether there is a tray depends on the machine, so the expected value is asked from Qt
    // instead of being fixed.
    EXPECT_EQ(icon.is_in_tray(), QSystemTrayIcon::isSystemTrayAvailable());
    EXPECT_EQ(icon.shown_image(), I::no_connection);

    icon.showSatellitesUsed(0);
    drain_queued_calls();
    EXPECT_EQ(icon.shown_image(), I::no_satellites);
    icon.showSatellitesUsed(7);
    drain_queued_calls();
    EXPECT_EQ(icon.shown_image(), I::satellites_used);
    EXPECT_EQ(icon.shownSatellites(), 7);
    icon.showNoConnection();
    drain_queued_calls();
    EXPECT_EQ(icon.shown_image(), I::no_connection);
    EXPECT_EQ(icon.shownSatellites(), -1);

    // The callback runs inside this call, so the count is right without draining the queue.
    icon.tapped();
    EXPECT_EQ(raised, 1);
    icon.removeStatusIcon();
    EXPECT_FALSE(icon.is_added());
    EXPECT_FALSE(icon.is_in_tray());
    icon.showSatellitesUsed(3);  // after removal: followed, shown nowhere, no crash
    drain_queued_calls();
    EXPECT_EQ(icon.shown_image(), I::satellites_used);
}

TEST(TrayStatusIcon, TheThreeIconsAreInTheResources) {
    // The values of the enum are also the resource numbers of the icons, hence the cast. An image
    // without its resource would load as a null icon.
    for (const I image : {I::no_connection, I::no_satellites, I::satellites_used}) {
        EXPECT_FALSE(ui::load_app_icon(static_cast<std::uint32_t>(image)).isNull())
            << static_cast<std::uint32_t>(image);
    }
}

TEST(TrayStatusIcon, ReportsOfReaderThreadsReachTheWindowThread) {
    const test::TempHome home;
    // No callback is given, since nothing taps the icon here.
    TrayStatusIcon icon({});
    icon.addStatusIcon();
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&icon, r] {
            for (int i = 0; i < 500; ++i) {
                icon.showSatellitesUsed((i + r) % 5);
            }
        });
    }
    for (std::thread& t : readers) {
        t.join();
    }
    // Nothing changes on the reader threads themselves.
    std::thread([&icon] { icon.showNoConnection(); }).join();
    // Both threads have ended, so the count is already 0. The image is still the one from
    // addStatusIcon(), because the window thread has not yet handled its queue.
    std::thread([&icon] { icon.showSatellitesUsed(0); }).join();
    EXPECT_EQ(icon.shownSatellites(), 0);
    EXPECT_EQ(icon.shown_image(), I::no_connection);
    // However many reports came in, the drain has to end on the latest state, here 0 satellites.
    drain_queued_calls();
    EXPECT_EQ(icon.shown_image(), I::no_satellites);
}

TEST(TrayStatusIcon, FollowsTheCommitsOfTheGpsState) {
    const test::TempHome home;
    TrayStatusIcon icon({});
    icon.addStatusIcon();
    gps_state().set_status_icon(&icon);
    GpsFix fix;
    // The flag marks the count as present in the fix.
    fix.flags = SatellitesUsed;
    fix.satellitesUsed = 7;
    // Committed from a thread other than the icon's, so the report has to cross over through the
    // queue.
    std::thread([&fix] {
        for (int i = 0; i < 10; ++i) {
            gps_state().commitFix(fix);
        }
    }).join();
    // The state outlives the icon and would keep a dangling pointer. Calls already queued are
    // still delivered by the drain that follows.
    gps_state().set_status_icon(nullptr);
    drain_queued_calls();
    EXPECT_EQ(icon.shown_image(), I::satellites_used);
    EXPECT_EQ(icon.shownSatellites(), 7);
}

TEST(TrayStatusIcon, ReportsBeforeTheIconGoesUpAreShownWhenItDoes) {
    const test::TempHome home;
    TrayStatusIcon icon({});
    icon.showSatellitesUsed(4);
    // Going up shows the state reported so far at once, so the image is checked before any
    // draining; a call left in the queue must then not alter it.
    icon.addStatusIcon();
    EXPECT_EQ(icon.shown_image(), I::satellites_used);
    drain_queued_calls();
    EXPECT_EQ(icon.shown_image(), I::satellites_used);
}

TEST(TrayStatusIcon, PendingReportsDoNotOutliveTheIcon) {
    const test::TempHome home;
    {
        TrayStatusIcon icon({});
        icon.addStatusIcon();
        // The block ends with this report undelivered, so the icon is destroyed while its call is
        // still in the queue.
        icon.showSatellitesUsed(2);
    }
    drain_queued_calls();  // the queued call died with its icon
    // Getting here without a crash is the whole check.
    SUCCEED();
}

}  // namespace
}  // namespace tarvo::gps::tray
