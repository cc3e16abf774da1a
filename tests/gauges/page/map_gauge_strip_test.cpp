// The gauges of the strip over the map: their slots in "MapGauge_%d", the
// cells drawn for the map page and the commands of its gauge menu.

#include "gauges/page/map_gauge_strip.h"

#include <gtest/gtest.h>

#include "gauges/page/default_gauges.h"
#include "page_fixture.h"
#include "platform/draw/recording_draw_context.h"
#include "platform/format.h"
#include "platform/resources/strings.h"

namespace tarvo::gauges {
namespace {

using platform::DrawCall;
using platform::DrawOp;

// The MapGauge_%d names keep these slots apart from the Gauge_%d ones of the gauges page.
std::u16string stored_key(int slot) {
    return settings::get_string(platform::format(u"MapGauge_%d", slot), 32, u"<missing>");
}

// Unlike the page, the strip is used here without a host or a create() call: load() reads the
// slots, and the caller passes each cell's rectangle when drawing.
class MapGaugeStripTest : public test::GaugePageFixture {
  protected:
    std::u16string key_of(int slot) const {
        const GaugeType* type = strip.cells().at(slot);
        return type != nullptr ? std::u16string(type->key) : std::u16string();
    }

    MapGaugeStrip strip;
};

TEST_F(MapGaugeStripTest, SlotsComeFromTheSettingsWithTheMapDefaults) {
    settings::set_string(u"MapGauge_1", u"nosuchgauge");
    settings::set_string(u"MapGauge_7", u"hdop");
    strip.load();
    EXPECT_EQ(strip.cells().size(), 8);
    EXPECT_EQ(key_of(0), u"speed");
    EXPECT_EQ(strip.cells().at(1), nullptr);
    EXPECT_EQ(key_of(2), u"satellites");
    EXPECT_EQ(strip.cells().at(3), nullptr);
    EXPECT_EQ(key_of(7), u"hdop");
    // Indexes just outside 0 to 7 read as empty cells rather than failing.
    EXPECT_EQ(strip.cells().at(8), nullptr);
    EXPECT_EQ(strip.cells().at(-1), nullptr);
}

TEST_F(MapGaugeStripTest, CellsAreSmallAndWhite) {
    strip.load();
    platform::RecordingDrawContext dc;
    // The frame reaches one pixel past the given right and bottom: 79 and 320 become 80 and 321.
    // The next cell starts at 79, so the two neighbours share that pixel column as one line.
    strip.draw_cell(dc, 0, {0, 287, 79, 320});
    strip.draw_cell(dc, 3, {79, 287, 159, 320});  // empty: a bare frame
    std::vector<DrawCall> frames;
    std::vector<std::u16string> texts;
    for (const DrawCall& call : dc.calls()) {
        if (call.op == DrawOp::rectangle) {
            frames.push_back(call);
        } else if (call.op == DrawOp::draw_text) {
            texts.push_back(call.text);
        }
    }
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].rect, (platform::Rect{0, 287, 80, 321}));
    EXPECT_EQ(frames[1].rect, (platform::Rect{79, 287, 160, 321}));
    for (const DrawCall& frame : frames) {
        EXPECT_EQ(frame.brush.colour, platform::rgb(255, 255, 255));
    }
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), u"speed");
    // The small caption font: 11 pixels.
    for (const DrawCall& call : dc.calls()) {
        if (call.op == DrawOp::draw_text && call.text == u"speed") {
            EXPECT_EQ(call.font.height, 11);
        }
    }
}

TEST_F(MapGaugeStripTest, ChoosingStoresTheKeyOfThatSlot) {
    strip.load();
    EXPECT_FALSE(strip.choose(4));  // no chooser yet
    bool confirm = true;
    GaugeType* offer = find_gauge_type(u"odometer");
    // The lambda holds offer and confirm by reference, so changing them below changes what the
    // installed chooser answers at the next call.
    strip.set_chooser([&](GaugeType*& slot) {
        slot = offer;
        return confirm;
    });
    EXPECT_TRUE(strip.choose(4));
    EXPECT_EQ(key_of(4), u"odometer");
    EXPECT_EQ(stored_key(4), u"odometer");

    confirm = false;
    // First a type is offered but cancelled, then null is confirmed: either way choose() returns
    // false, and slot 0 keeps its type with nothing written to the settings.
    EXPECT_FALSE(strip.choose(0));
    EXPECT_EQ(key_of(0), u"speed");
    confirm = true;
    offer = nullptr;
    EXPECT_FALSE(strip.choose(0));
    EXPECT_EQ(stored_key(0), u"<missing>");
    EXPECT_FALSE(strip.choose(8));
}

TEST_F(MapGaugeStripTest, ResetsFollowTheSlotsTypes) {
    strip.load();
    EXPECT_TRUE(strip.can_reset(0));   // speed
    EXPECT_FALSE(strip.can_reset(1));  // azimuth
    EXPECT_FALSE(strip.can_reset(3));  // empty
    strip.reset(0);
    // Slot 3 has no type, so this call does nothing and the total stays at 1.
    strip.reset(3);
    EXPECT_EQ(resets(u"speed"), 1);
    EXPECT_EQ(total_resets(), 1);

    answer_yes = false;
    EXPECT_FALSE(strip.reset_all());
    EXPECT_EQ(total_resets(), 1);
    answer_yes = true;
    EXPECT_TRUE(strip.reset_all());
    // The total adds up over the test: 1 from reset(0), none from the refused request, then as
    // many as there are keys.
    EXPECT_EQ(total_resets(), 1 + static_cast<int>(k_keys.size()));
}

TEST_F(MapGaugeStripTest, DefaultsAskThenWriteAllEightSlots) {
    settings::set_string(u"MapGauge_0", u"hdop");
    strip.load();
    answer_yes = false;
    EXPECT_FALSE(strip.restore_defaults());
    EXPECT_EQ(key_of(0), u"hdop");
    EXPECT_EQ(stored_key(5), u"<missing>");
    answer_yes = true;
    // No second load() is needed: the call updates the cells as well as the settings, as slot 0
    // going from hdop to speed shows.
    EXPECT_TRUE(strip.restore_defaults());
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[1], platform::load_string(k_text_ask_default_gauges));
    // Slot 3 is written like the others, although its default gives an empty cell.
    for (int slot = 0; slot < 8; ++slot) {
        EXPECT_EQ(stored_key(slot), k_default_map_gauges[static_cast<std::size_t>(slot)]) << slot;
    }
    EXPECT_EQ(key_of(0), u"speed");
}

}  // namespace
}  // namespace tarvo::gauges
