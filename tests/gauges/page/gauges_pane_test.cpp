// The gauges page with a window of its own: the slots and their settings,
// the grid it draws, the zoom keys and the commands of its context menu.

#include "gauges/page/gauges_pane.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <map>

#include "gauges/page/default_gauges.h"
#include "gauges/page/gauges_page_host.h"
#include "page_fixture.h"
#include "platform/draw/recording_draw_context.h"
#include "platform/format.h"
#include "platform/resources/strings.h"
#include "ui/menus.h"

namespace tarvo::gauges {
namespace {

using platform::DrawCall;
using platform::DrawOp;

// Plays the window around the page: it gives the page size, counts repaints and menus, and answers
// a menu at once with choice instead of waiting for input. With choice left at 0, a tap and hold
// runs no command.
class FakeHost : public GaugesPageHost {
  public:
    int page_width() const override { return width; }
    int page_height() const override { return height; }
    void refresh_now() override { ++refreshes; }
    int show_popup_menu(QMenu& menu, int, int) override {
        ++menus_shown;
        // Cleared for each menu, so the map describes the latest one. Actions whose command id is
        // 0 are left out.
        enabled.clear();
        for (QAction* action : menu.actions()) {
            if (const int id = ui::menu_command(action); id != 0) {
                enabled[id] = action->isEnabled();
            }
        }
        return choice;
    }
    void run_command(int id) override { page->on_command(id); }

    int width = 240;
    int height = 320;
    int refreshes = 0;
    int menus_shown = 0;
    int choice = 0;
    std::map<int, bool> enabled;
    GaugesPane* page = nullptr;
};

// The fallback tells a slot that was never written from one that holds a key, even a key that no
// type has.
std::u16string stored_key(int slot) {
    return settings::get_string(platform::format(u"Gauge_%d", slot), 32, u"<missing>");
}

// Page and host point at each other. The destructor calls destroy() while both members and the
// base fixture still exist.
class GaugesPaneTest : public test::GaugePageFixture {
  protected:
    GaugesPaneTest() {
        host.page = &page;
        page.set_host(&host);
    }
    ~GaugesPaneTest() override { page.destroy(); }

    std::u16string key_of(int slot) const {
        const GaugeType* type = page.cells().at(slot);
        return type != nullptr ? std::u16string(type->key) : std::u16string();
    }

    // The frames the page drew, one per cell, in drawing order.
    std::vector<DrawCall> frames() {
        platform::RecordingDrawContext dc;
        page.draw(dc);
        std::vector<DrawCall> found;
        for (const DrawCall& call : dc.calls()) {
            // The grey ground is a fill_rect and captions are draw_text, so a rectangle call
            // stands for one cell, whether or not it shows a gauge.
            if (call.op == DrawOp::rectangle) {
                found.push_back(call);
            }
        }
        return found;
    }

    FakeHost host;
    GaugesPane page;
};

TEST_F(GaugesPaneTest, ANewInstallationShowsTheDefaultSet) {
    page.create();
    for (int slot = 0; slot < k_gauge_slots; ++slot) {
        const std::u16string_view wanted = k_default_page_gauges[static_cast<std::size_t>(slot)];
        // Default keys that no registered type has give empty cells.
        const bool known = find_gauge_type(wanted) != nullptr;
        EXPECT_EQ(key_of(slot), known ? wanted : u"") << slot;
    }
    EXPECT_EQ(key_of(0), u"speed");
    EXPECT_EQ(key_of(6), u"hdop");
    EXPECT_EQ(key_of(14), u"azimuth");
    EXPECT_EQ(key_of(18), u"vspeed");
    EXPECT_EQ(key_of(21), u"satellites");
    // Reading the defaults writes nothing.
    EXPECT_EQ(stored_key(0), u"<missing>");
}

TEST_F(GaugesPaneTest, StoredKeysComeBackAndUnknownOnesLeaveTheCellEmpty) {
    // The keys are written before create(), which is when the page reads its slots.
    settings::set_string(u"Gauge_0", u"nosuchgauge");
    settings::set_string(u"Gauge_1", u"hdop");
    settings::set_string(u"Gauge_6", u"");
    settings::set_string(u"Gauge_31", u"odometer");
    settings::set_string(u"Gauge_14", u"Azimuth");  // keys are case-sensitive
    page.create();
    EXPECT_EQ(page.cells().at(0), nullptr);
    EXPECT_EQ(key_of(1), u"hdop");
    EXPECT_EQ(page.cells().at(6), nullptr);
    EXPECT_EQ(key_of(31), u"odometer");
    // The default of slot 14 is azimuth, yet a stored key that matches nothing does not bring it
    // back: the default serves a slot that has no stored key.
    EXPECT_EQ(page.cells().at(14), nullptr);
    EXPECT_EQ(key_of(7), u"elev");  // untouched slots keep their default
}

TEST_F(GaugesPaneTest, DrawsTheGridOverGreyWithAlternateRowGrounds) {
    page.create();
    platform::RecordingDrawContext dc;
    page.draw(dc);
    ASSERT_FALSE(dc.calls().empty());
    // The ground has to be the first call, or it would paint over the cells.
    const DrawCall& ground = dc.calls().front();
    EXPECT_EQ(ground.op, DrawOp::fill_rect);
    EXPECT_EQ(ground.rect, (platform::Rect{0, 0, 240, 320}));
    EXPECT_EQ(ground.brush.colour, platform::rgb(128, 128, 128));

    // Big cells on 240 × 320: two columns of six rows, column by column.
    const std::vector<DrawCall> cells = frames();
    ASSERT_EQ(cells.size(), 12u);
    const platform::Colour white = platform::rgb(255, 255, 255);
    const platform::Colour light = platform::rgb(247, 247, 247);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Drawing goes down a column before moving right, so i % 6 is the row: i = 7 is row 1 of
        // the second column and gets the light ground.
        const int row = static_cast<int>(i % 6);
        EXPECT_EQ(cells[i].brush.colour, row % 2 == 0 ? white : light) << i;
    }
    // Column 2, row 1: 239 / 2 = 119 across, 320 / 6 = 53 down; the frame
    // covers its right and bottom edges.
    EXPECT_EQ(cells[6].rect, (platform::Rect{119, 0, 239 + 1, 53 + 1}));
}

TEST_F(GaugesPaneTest, CaptionsNameTheTypeOfEachSlot) {
    page.create();
    // Written after create() and still effective, because the cell size follows the setting at the
    // time of drawing.
    settings::set_bool(u"BigGauges", false);  // 3 columns of 8: slots 0 … 23
    platform::RecordingDrawContext dc;
    page.draw(dc);
    std::map<std::u16string, platform::Point> captions;
    for (const DrawCall& call : dc.calls()) {
        if (call.op == DrawOp::draw_text && call.text != u"7" && call.text != u"u") {
            captions[call.text] = {call.rect.left, call.rect.top};
        }
    }
    // Column 3 (x from 159), row 3 (y from 80): slot 18.
    ASSERT_TRUE(captions.contains(u"vspeed"));
    // Slot 18 is 18 - 16 = 2 rows down the third column. That column starts at 239 * 2 / 3 = 159
    // and the row at 320 * 2 / 8 = 80; the caption is inset by 4 and 3 pixels.
    EXPECT_EQ(captions[u"vspeed"], (platform::Point{159 + 4, 80 + 3}));
    // Row 8 of column 1: slot 14.
    ASSERT_TRUE(captions.contains(u"azimuth"));
    EXPECT_EQ(captions[u"azimuth"], (platform::Point{0 + 4, 280 + 3}));
    EXPECT_EQ(captions.size(), 7u);  // speed hdop elev time azimuth vspeed satellites
}

TEST_F(GaugesPaneTest, ZoomKeysSwitchBetweenBigAndSmallCells) {
    page.create();
    EXPECT_TRUE(page.can_zoom());
    EXPECT_EQ(frames().size(), 12u);
    page.zoom_out();
    // The fallback is the opposite of the expected value, so the check passes only if zoom_out()
    // really stored the setting. The check after zoom_in() works the same way.
    EXPECT_FALSE(settings::get_bool(u"BigGauges", true));
    EXPECT_EQ(host.refreshes, 1);
    EXPECT_EQ(frames().size(), 24u);
    // This pixel lies in the last column both times: with three small columns that is slot 16,
    // with two big ones slot 1.
    EXPECT_EQ(page.cell_at(239, 0), 16);
    page.zoom_in();
    EXPECT_TRUE(settings::get_bool(u"BigGauges", false));
    EXPECT_EQ(host.refreshes, 2);
    EXPECT_EQ(frames().size(), 12u);
    EXPECT_EQ(page.cell_at(239, 0), 1);
}

TEST_F(GaugesPaneTest, ResetThisGaugeIsOfferedOnlyForAResettableType) {
    page.create();
    struct Case {
        int x, y;
        bool reset_enabled;
    };
    // With six big rows on 320 pixels, y = 170 falls in the fourth row (160 to 213), which gives
    // slot 3 * 2 = 6 on the left and 7 on the right.
    const Case cases[] = {
        {10, 10, true},     // slot 0: speed
        {200, 10, false},   // slot 1: empty
        {10, 170, true},    // slot 6: hdop
        {200, 170, false},  // slot 7: elev, not resettable alone
    };
    for (const Case& c : cases) {
        page.on_tap_and_hold(c.x, c.y);
        EXPECT_EQ(host.enabled[gauges_command::reset_gauge], c.reset_enabled) << c.x << "," << c.y;
        EXPECT_TRUE(host.enabled[gauges_command::reset_all_gauges]);
        EXPECT_TRUE(host.enabled[gauges_command::default_gauges]);
        // No chooser set: choosing is greyed rather than a dead item.
        EXPECT_FALSE(host.enabled[gauges_command::choose_gauge]);
    }
    EXPECT_EQ(page.last_tap(), (platform::Point{200, 170}));
    EXPECT_EQ(host.refreshes, 0);
}

TEST_F(GaugesPaneTest, ChoosingAGaugeStoresItsKeyForTheTappedCell) {
    page.create();
    GaugeType* offered = find_gauge_type(u"odometer");
    int asked = 0;
    GaugeType* seen = nullptr;
    // The chooser gets the slot by reference: it reads the current type from it, writes the new
    // one into it and returns true to confirm.
    page.set_chooser([&](GaugeType*& slot) {
        ++asked;
        seen = slot;
        slot = offered;
        return true;
    });
    host.choice = gauges_command::choose_gauge;
    page.on_tap_and_hold(10, 170);  // slot 6
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(seen, find_gauge_type(u"hdop"));  // the chooser starts at the cell's type
    EXPECT_EQ(key_of(6), u"odometer");
    EXPECT_EQ(stored_key(6), u"odometer");
    EXPECT_EQ(host.refreshes, 1);
}

TEST_F(GaugesPaneTest, CancellingOrConfirmingNoTypeChangesNothing) {
    page.create();
    struct Case {
        bool confirm;
        bool offer_type;
    };
    // A change needs both a confirmation and a type. The first case writes odometer into the
    // reference and then cancels, which must not reach the cell; the second confirms with null,
    // which must not empty it.
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        page.set_chooser([&](GaugeType*& slot) {
            slot = c.offer_type ? find_gauge_type(u"odometer") : nullptr;
            return c.confirm;
        });
        host.choice = gauges_command::choose_gauge;
        page.on_tap_and_hold(10, 10);  // slot 0: speed
        EXPECT_EQ(key_of(0), u"speed") << c.confirm;
        EXPECT_EQ(stored_key(0), u"<missing>") << c.confirm;
        EXPECT_EQ(host.refreshes, 0) << c.confirm;
    }
}

TEST_F(GaugesPaneTest, ResetThisGaugeResetsOnlyTheTappedOne) {
    page.create();
    page.on_tap_and_hold(10, 170);  // slot 6: hdop
    // The command carries no slot: it applies to the cell under the last tap, which
    // on_tap_and_hold() recorded.
    EXPECT_TRUE(page.handle_command(gauges_command::reset_gauge));
    EXPECT_EQ(resets(u"hdop"), 1);
    EXPECT_EQ(total_resets(), 1);
    EXPECT_EQ(host.refreshes, 1);
    // An empty cell resets nothing but still repaints.
    page.on_tap_and_hold(200, 10);
    page.handle_command(gauges_command::reset_gauge);
    EXPECT_EQ(total_resets(), 1);
    EXPECT_EQ(host.refreshes, 2);
}

TEST_F(GaugesPaneTest, ResetAllAsksFirst) {
    page.create();
    answer_yes = false;
    // True means that the page took the command, not that anything was reset: a refusal returns it
    // too.
    EXPECT_TRUE(page.handle_command(gauges_command::reset_all_gauges));
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(total_resets(), 0);
    EXPECT_EQ(host.refreshes, 0);
    answer_yes = true;
    page.handle_command(gauges_command::reset_all_gauges);
    EXPECT_EQ(total_resets(), static_cast<int>(k_keys.size()));
    EXPECT_EQ(host.refreshes, 1);
}

TEST_F(GaugesPaneTest, DefaultSetAsksThenWritesAllThirtyTwoSlots) {
    settings::set_string(u"Gauge_0", u"odometer");
    settings::set_string(u"Gauge_1", u"time");
    page.create();
    answer_yes = false;
    EXPECT_TRUE(page.handle_command(gauges_command::default_gauges));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], platform::load_string(k_text_ask_default_gauges));
    EXPECT_EQ(key_of(0), u"odometer");
    EXPECT_EQ(stored_key(2), u"<missing>");
    EXPECT_EQ(host.refreshes, 0);

    answer_yes = true;
    page.handle_command(gauges_command::default_gauges);
    // The defaults are stored even where no registered type has the key. Slot 1 is such a case, so
    // its cell, which held time, is empty afterwards.
    for (int slot = 0; slot < k_gauge_slots; ++slot) {
        EXPECT_EQ(stored_key(slot), k_default_page_gauges[static_cast<std::size_t>(slot)]) << slot;
    }
    EXPECT_EQ(key_of(0), u"speed");
    EXPECT_EQ(page.cells().at(1), nullptr);
    EXPECT_EQ(host.refreshes, 1);
}

TEST_F(GaugesPaneTest, OtherCommandsAreLeftToTheWindow) {
    page.create();
    // False hands the id back to the caller, and an id the page does not handle must not cause a
    // repaint either.
    EXPECT_FALSE(page.handle_command(40004));
    EXPECT_FALSE(page.handle_command(40023));
    EXPECT_EQ(host.refreshes, 0);
}

TEST_F(GaugesPaneTest, FixesAndTicksRepaint) {
    page.create();
    page.on_fix_changed();
    page.on_tick();
    EXPECT_EQ(host.refreshes, 2);
    EXPECT_EQ(page.title_text_id(), 2201);
}

TEST_F(GaugesPaneTest, APageTooSmallForACellDrawsNoneAndShowsNoMenu) {
    page.create();
    // Changed after create(), the width still counts, because the page goes by the host's current
    // size when it draws and when it is tapped. Without a column there is no cell under the tap
    // for a menu to act on.
    host.width = 100;  // narrower than a big cell
    EXPECT_TRUE(frames().empty());
    page.on_tap_and_hold(10, 10);
    EXPECT_EQ(host.menus_shown, 0);
}

}  // namespace
}  // namespace tarvo::gauges
