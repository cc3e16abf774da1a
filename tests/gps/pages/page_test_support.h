/*
 * Resets the shared GPS state around each page test and sorts what a page drew by kind. A test
 * fills that state, draws its page into a recording context and compares the calls that of() picks
 * out. The state outlives the fixture, so it is emptied both before and after.
 */
#pragma once

// The receiver pages drawn into a recording context on a window of their
// own, with the program's texts, drawing objects and a GPS state the test
// sets.

#include <gtest/gtest.h>

#include <vector>

#include "gps/gps_state.h"
#include "nav/units.h"
#include "platform/draw/recording_draw_context.h"
#include "platform/resources/language.h"
#include "settings/settings.h"
#include "support/temp_folder.h"
#include "ui/drawing/drawing_objects.h"
#include "ui/drawing/screen_metrics.h"
#include "ui/page_surface.h"

namespace tarvo::gps::test {

class FakeSurface : public ui::PageSurface {
  public:
    int page_width() const override { return width; }
    int page_height() const override { return height; }
    void refresh_now() override { ++refreshes; }

    // Read at each call, so a test can resize the page after construction, say to 320 by 214 for
    // landscape.
    int width = 240;
    int height = 294;
    int refreshes = 0;
};

class PageTest : public ::testing::Test {
  protected:
    PageTest() {
        platform::use_language_modules(platform::LanguageModules::builtin());
        settings::open_settings();
        ui::create_drawing_objects(ui::screen_metrics());
        nav::load_units();
        clear_sky();
        gps_state().commitFix({});
        gps_state().store_status(u"");
    }
    // A derived fixture's page is already destroyed here, so the drawing objects outlive it.
    ~PageTest() override {
        clear_sky();
        gps_state().commitFix({});
        gps_state().store_status(u"");
        ui::release_drawing_objects();
        settings::close_settings();
    }

    static void clear_sky() {
        gps_state().beginSatellites(0);
        gps_state().endSatellites();
    }

    static void set_sky(const std::vector<SatelliteInfo>& sky) {
        gps_state().beginSatellites(static_cast<int>(sky.size()));
        for (const SatelliteInfo& s : sky) {
            gps_state().addSatellite(s);
        }
        gps_state().endSatellites();
    }

    // The calls of one kind in the order drawn.
    static std::vector<platform::DrawCall> of(const platform::RecordingDrawContext& dc,
                                              platform::DrawOp op) {
        // Holds copies, so the result stays valid when dc is a temporary, as in of(draw(), op).
        std::vector<platform::DrawCall> found;
        for (const platform::DrawCall& call : dc.calls()) {
            if (call.op == op) {
                found.push_back(call);
            }
        }
        return found;
    }

    // As a member it exists before open_settings() runs and until after close_settings().
    tarvo::test::TempHome home;
    FakeSurface surface;
};

}  // namespace tarvo::gps::test
