/*
 * Feeds sequences of satellite counts and lost connections to the rule that picks the status icon,
 * and checks that it returns an image only when the icon has to change. The same kind of reports
 * then go through the tracker, which keeps the newest image until take() collects it and answers
 * true only when a change becomes pending. A new rule or tracker counts as already showing no
 * connection, so such a report at the start changes nothing. The last test reports from several
 * threads and checks that the calls made after they are joined decide the final state.
 */
#include "gps/tray/status_icon_rule.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

#include "gps/tray/status_icon_tracker.h"

namespace tarvo::gps::tray {
namespace {

// Because report() turns -1 into a lost connection, the tables use -2 and -3 where they need a
// negative count.
constexpr int k_no_connection = -1;  // a showNoConnection call in the tables

std::optional<StatusIconImage> report(StatusIconRule& rule, int call) {
    return call == k_no_connection ? rule.showNoConnection() : rule.showSatellitesUsed(call);
}

// The icons put up by a sequence of calls, in order.
std::vector<StatusIconImage> icons_after(const std::vector<int>& calls) {
    // A new rule for each sequence, so its first call is always compared with the no-connection
    // state.
    StatusIconRule rule;
    std::vector<StatusIconImage> shown;
    for (const int call : calls) {
        // An empty result means that the icon stays as it is, so the list holds changes, not
        // calls.
        if (const std::optional<StatusIconImage> image = report(rule, call)) {
            shown.push_back(*image);
        }
    }
    return shown;
}

using I = StatusIconImage;

TEST(StatusIconRule, IconChangesOnlyWithTheState) {
    struct Case {
        const char* what;
        std::vector<int> calls;
        std::vector<I> shown;
    };
    // For {5, -3, -3, 0}: 5 puts up satellites_used, the first -3 no_satellites, and the second -3
    // and the 0 fall in that same state and add nothing.
    const Case cases[] = {
        {"ten commits with 7 used change it once",
         {0, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7},
         {I::no_satellites, I::satellites_used}},
        {"a lost receiver and a new one",
         {0, 5, k_no_connection, 0, 0, 0, 4},
         {I::no_satellites, I::satellites_used, I::no_connection, I::no_satellites,
          I::satellites_used}},
        {"no connection at start is already shown", {k_no_connection, k_no_connection}, {}},
        {"a new count with satellites keeps the icon", {3, 4, 9}, {I::satellites_used}},
        {"losing every satellite",
         {6, 0, 6},
         {I::satellites_used, I::no_satellites, I::satellites_used}},
        {"a negative count is a fix without satellites",
         {5, -3, -3, 0},
         {I::satellites_used, I::no_satellites}},
        {"a negative count right after a loss shows the connection",
         {4, k_no_connection, -2},
         {I::satellites_used, I::no_connection, I::no_satellites}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(icons_after(c.calls), c.shown) << c.what;
    }
}

TEST(StatusIconRule, RemembersTheCountShown) {
    StatusIconRule rule;
    // -1 stands for no connection, which keeps it apart from a connected receiver that uses 0
    // satellites.
    EXPECT_EQ(rule.shownSatellites(), -1);
    rule.showSatellitesUsed(0);
    EXPECT_EQ(rule.shownSatellites(), 0);
    rule.showSatellitesUsed(8);
    EXPECT_EQ(rule.shownSatellites(), 8);
    EXPECT_EQ(rule.image(), I::satellites_used);
    rule.showNoConnection();
    EXPECT_EQ(rule.shownSatellites(), -1);
    EXPECT_EQ(rule.image(), I::no_connection);
    // The first fix after a new connection is a change even with the old count.
    EXPECT_EQ(rule.showSatellitesUsed(8), I::satellites_used);
}

TEST(StatusIconTracker, TellsOncePerPendingChangeAndHandsOverTheLatest) {
    StatusIconTracker tracker;
    EXPECT_FALSE(tracker.take());
    EXPECT_FALSE(tracker.showNoConnection());  // already shown
    // The 0 makes no_satellites pending and is told. The 5 replaces it before anyone took it, so
    // take() returns satellites_used and the icon in between is never handed out.
    EXPECT_TRUE(tracker.showSatellitesUsed(0));
    EXPECT_FALSE(tracker.showSatellitesUsed(5));  // still pending: no second telling
    EXPECT_FALSE(tracker.showSatellitesUsed(5));
    EXPECT_EQ(tracker.take(), I::satellites_used);
    EXPECT_FALSE(tracker.take());
    // Compared with the image already taken, this is no change, so nothing becomes pending. The
    // lost connection after it is one, and it is told again.
    EXPECT_FALSE(tracker.showSatellitesUsed(5));
    EXPECT_TRUE(tracker.showNoConnection());
    EXPECT_EQ(tracker.take(), I::no_connection);
}

TEST(StatusIconTracker, ReaderThreadsLeaveTheLastReportedState) {
    StatusIconTracker tracker;
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r) {
        // r is copied because the loop changes it; the tracker is shared by reference and outlives
        // the threads, which are joined below.
        readers.emplace_back([&tracker, r] {
            for (int i = 0; i < 2000; ++i) {
                // The 97 is no multiple of 9, so losses fall among differing counts; the counts
                // run from 0 to 8 and cross between both connected icons.
                if (i % 97 == 0) {
                    tracker.showNoConnection();
                } else {
                    tracker.showSatellitesUsed((i + r) % 9);
                }
                // A thread may collect a change that another one reported, so the result says
                // nothing here and is ignored.
                tracker.take();
            }
        });
    }
    for (std::thread& t : readers) {
        t.join();
    }
    // Whatever the threads left behind, these two reports end on 6, and the take() after them
    // empties the pending change so that the last check finds none.
    tracker.showSatellitesUsed(0);
    tracker.showSatellitesUsed(6);
    tracker.take();
    EXPECT_EQ(tracker.wanted(), I::satellites_used);
    EXPECT_EQ(tracker.shownSatellites(), 6);
    EXPECT_FALSE(tracker.take());
}

}  // namespace
}  // namespace tarvo::gps::tray
