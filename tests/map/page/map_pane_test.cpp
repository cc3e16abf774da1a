// The map page with a window of its own: opening maps, dragging, zooming,
// following the receiver, the marks over the map and the context menus.

#include "map/page/map_pane.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <algorithm>
#include <functional>
#include <map>

#include "gps/gps_state.h"
#include "gps/track/track_recorder.h"
#include "map/map_units.h"
#include "map/page/map_page_host.h"
#include "map/page/scale_text.h"
#include "map/writer/map_writer.h"
#include "platform/draw/recording_draw_context.h"
#include "platform/resources/language.h"
#include "settings/settings.h"
#include "support/temp_folder.h"
#include "ui/drawing/drawing_objects.h"
#include "ui/drawing/screen_metrics.h"
#include "ui/menus.h"

namespace tarvo::map {
namespace {

using platform::DrawCall;
using platform::DrawOp;

// Ostankino, Moscow, in map units.
constexpr std::int32_t k_map_x = 224450000;
constexpr std::int32_t k_map_y = 333000000;
// Half the side of the test map's square: it runs from 224250000 to 224650000 in x.
constexpr std::int32_t k_map_half = 200000;

// Plays the window around the page without showing one. It answers with the sizes set in its
// fields, counts or records what the page asks for, and passes commands straight back to the page,
// so the page pointer must be set before a command runs.
class FakeHost : public MapPageHost {
  public:
    int page_width() const override { return width; }
    int page_height() const override { return height; }
    void refresh_now() override { ++refreshes; }
    void update_menu_state() override { ++menu_updates; }
    void capture_pen(int x, int y) override {
        captured = true;
        start_x = x;
        start_y = y;
    }
    // Only the flag is cleared; the start point stays readable after the release.
    void release_pen() override { captured = false; }
    bool pen_captured() const override { return captured; }
    int capture_x() const override { return start_x; }
    int capture_y() const override { return start_y; }
    // Nothing appears on the screen. The menu's state is copied into shown and the preset choice
    // is returned as if the user had picked it; 0 means that nothing was picked. A command the
    // menu lacks gets no entry, so shown.count() tells which menu was opened.
    int show_popup_menu(QMenu& menu, int, int) override {
        shown.clear();
        for (int id : {40014, 40016, 40017, 40019, 40021, 40023, 40025, 40039, 40040}) {
            if (QAction* a = ui::find_menu_command(menu, static_cast<std::uint16_t>(id))) {
                shown[id] = {a->isEnabled(), a->isChecked()};
            }
        }
        return choice;
    }
    void run_command(int id) override { page->on_command(id); }

    struct ItemState {
        bool enabled = false;
        bool checked = false;
    };
    int width = 240;
    int height = 320;
    int refreshes = 0;
    int menu_updates = 0;
    bool captured = false;
    int start_x = 0;
    int start_y = 0;
    int choice = 0;
    // Reading an absent id with [] would add an entry that looks disabled, so the tests check
    // count() before they rely on a disabled item.
    std::map<int, ItemState> shown;
    MapPane* page = nullptr;
};

// Gauges whose every slot is empty: each cell is a bare frame.
class BlankGauges : public MapGauges {
  public:
    // One rectangle for each cell lets the tests count cells by counting rectangle calls: 3
    // upright, 7 in landscape.
    void draw_cell(platform::DrawContext& dc, int, const platform::Rect& cell) override {
        dc.rectangle(cell);
    }
    // With nothing to reset, the page greys the reset command in the gauge menu.
    bool can_reset(int) const override { return false; }
    bool choose(int) override { return false; }
    void reset(int) override {}
    bool reset_all() override { return false; }
    bool restore_defaults() override { return false; }
};

class MapPaneTest : public ::testing::Test {
  protected:
    // Settings, drawing objects, host and links are ready before create(), which reads the stored
    // view. The empty fix at the end clears any position an earlier test left in the shared GPS
    // state.
    MapPaneTest() {
        platform::use_language_modules(platform::LanguageModules::builtin());
        settings::open_settings();
        ui::create_drawing_objects(ui::screen_metrics());
        host.page = &page;
        page.set_host(&host);
        // The position marker is drawn only while this link reports a running receiver.
        page.links().receiver_running = [] { return true; };
        page.links().gauges = &gauges;
        page.create();
        gps::gps_state().commitFix({});
    }
    // Undoes the constructor from the end: the page goes first, while the drawing objects and
    // settings it uses still exist.
    ~MapPaneTest() override {
        page.links().gauges = nullptr;
        page.destroy();
        ui::release_drawing_objects();
        settings::close_settings();
    }

    // A square of park with a road across it around (k_map_x, k_map_y).
    std::u16string write_map() {
        writer::MapInfo info;
        info.title = u"test";
        writer::MapWriter w(info);
        const std::uint32_t level = w.add_level(24);
        const std::uint32_t sub = w.add_subdivision(level);
        const std::int32_t h = k_map_half;
        w.add_polygon(level, sub, 0x14, u"Парк",
                      {{k_map_x - h, k_map_y - h},
                       {k_map_x + h, k_map_y - h},
                       {k_map_x + h, k_map_y + h},
                       {k_map_x - h, k_map_y + h}});
        w.add_polyline(level, sub, 0x06, u"улица",
                       {{k_map_x - h, k_map_y}, {k_map_x + h, k_map_y}});
        const writer::WriteResult written = w.write();
        // EXPECT rather than ASSERT, because an ASSERT can only leave a function that returns
        // nothing and this one returns the path.
        EXPECT_TRUE(written.ok) << written.error;
        const std::string path = home.file("small.trv");
        EXPECT_TRUE(writer::save_map_file(path, written.bytes));
        return home.file16("small.trv");
    }

    // Draws the page afresh on each call and returns copies of the calls of one kind in drawing
    // order. The result shows the page as it is now, so a test must call it again after a change.
    std::vector<DrawCall> draw(DrawOp op) {
        platform::RecordingDrawContext dc;
        page.draw(dc);
        std::vector<DrawCall> found;
        for (const DrawCall& call : dc.calls()) {
            if (call.op == op) {
                found.push_back(call);
            }
        }
        return found;
    }

    // Sets both the committed fix and the live position, so the two agree whichever one the page
    // reads. The flags say which fields of the fix hold a value; with_course set to false leaves
    // the course out.
    void report_fix(float longitude, float latitude, float speed, float course,
                    bool with_course = true) {
        gps::GpsFix fix;
        fix.longitude = longitude;
        fix.latitude = latitude;
        fix.speed = speed;
        fix.course = course;
        fix.flags = gps::Position | gps::Speed | (with_course ? gps::Course : 0u);
        gps::gps_state().commitFix(fix);
        gps::gps_state().setLivePosition(longitude, latitude, course);
    }

    test::TempHome home;
    FakeHost host;
    BlankGauges gauges;
    MapPane page;
};

TEST_F(MapPaneTest, OpeningMovesTheViewIntoTheMapOnlyWhenOutside) {
    const std::u16string path = write_map();
    ASSERT_TRUE(page.open_map_on_page(path, false));
    EXPECT_TRUE(page.map_is_open());
    EXPECT_EQ(settings::get_string(u"MapFileName", 261), path);
    // The default given here is the opposite of the expected value, so false can only come from a
    // stored setting.
    EXPECT_FALSE(settings::get_bool(u"MapIsAtlas", true));
    EXPECT_GT(host.menu_updates, 0);
    // The view started at 0, 0: far outside, so it moved to the map's centre.
    const MapRect bounds = page.current_map()->get_bounds();
    EXPECT_TRUE(bounds.contains({page.view().centre_x(), page.view().centre_y()}));
    EXPECT_NEAR(page.view().centre_x(), k_map_x, 2);
    EXPECT_NEAR(page.view().centre_y(), k_map_y, 2);

    // Inside the map the view stays where it is.
    page.set_centre(k_map_x + 1000, k_map_y - 1000);
    // The view is 1000 units off the centre, well within the 200000 on each side, so reopening
    // must not move it.
    ASSERT_TRUE(page.open_map_on_page(path, false));
    EXPECT_EQ(page.view().centre_x(), k_map_x + 1000);
    EXPECT_EQ(page.view().centre_y(), k_map_y - 1000);
}

// The page holds its map behind the proxy that reopens a file coming back
// from a removed card. The proxy hands drawing to the inner map's own draw,
// which the own format leaves to the renderer.
TEST_F(MapPaneTest, AMapOpenedThroughTheFormatListIsDrawn) {
    ASSERT_TRUE(page.open_map_on_page(write_map(), false));
    page.set_zoom(6);
    page.set_centre(k_map_x, k_map_y);
    page.render_map_image();
    // The view's centre is at 120, 160 on this page, where the road runs. The pixel lies 100 rows
    // higher, so it shows the park's fill and not the road.
    const platform::Colour park = page.map_image().image.pixel(120, 60);
    EXPECT_NE(park, platform::rgb(255, 255, 255));
}

TEST_F(MapPaneTest, AMapThatFailsToOpenClearsTheRememberedName) {
    const std::u16string path = write_map();
    ASSERT_TRUE(page.open_map_on_page(path, false));
    const std::string junk = home.file("junk.trv");
    ASSERT_TRUE(writer::save_map_file(junk, {'n', 'o', 't', ' ', 'a', ' ', 'm', 'a', 'p'}));
    // One file exists but is not a map, the other does not exist; both must end the same way. The
    // good name is stored again before each attempt, so each failure has something to clear.
    for (const std::u16string& bad : {home.file16("junk.trv"), home.file16("missing.trv")}) {
        settings::set_string(u"MapFileName", path);
        EXPECT_FALSE(page.open_map_on_page(bad, false));
        EXPECT_FALSE(page.map_is_open());
        EXPECT_EQ(settings::get_string(u"MapFileName", 261, u"?"), u"");
    }
    // No atlas reader linked: an atlas cannot open either.
    EXPECT_FALSE(page.open_map_on_page(home.file16(""), true));
}

TEST_F(MapPaneTest, ZoomStopsAtBothEndsAndPersists) {
    // Step 0 is the closest view and 26 the widest: zooming in lowers the number. A step past
    // either end leaves it as it is.
    page.set_zoom(0);
    page.zoom_in();
    EXPECT_EQ(page.view().zoom(), 0);
    page.zoom_out();
    EXPECT_EQ(page.view().zoom(), 1);
    EXPECT_EQ(settings::get_dword(u"MapZoom", 10), 1u);
    page.set_zoom(26);
    page.zoom_out();
    EXPECT_EQ(page.view().zoom(), 26);
    page.zoom_in();
    EXPECT_EQ(page.view().zoom(), 25);
}

// The page reopens where it was left: it takes the stored view at creation
// (the angle only while the map turns with the course) and stores every
// change at once, as the view took it.
TEST_F(MapPaneTest, TheViewComesBackFromTheSettingsAndEveryChangeIsStored) {
    // The fixture has already created the page, and the stored view is read at creation only. The
    // page is therefore destroyed, the settings written, and the page created again.
    page.destroy();
    settings::set_bool(u"RotateMap", true);
    settings::set_dword(u"MapAngle", 30);
    settings::set_dword(u"MapXc", static_cast<std::uint32_t>(map_to_file(k_map_x)));
    settings::set_dword(u"MapYc", static_cast<std::uint32_t>(map_to_file(k_map_y)));
    // Past the last step on purpose: the view takes 26, and the corrected value is written back
    // over the 30.
    settings::set_dword(u"MapZoom", 30);
    page.create();
    EXPECT_EQ(page.view().angle(), 30);
    EXPECT_EQ(page.view().centre_x(), k_map_x);
    EXPECT_EQ(page.view().centre_y(), k_map_y);
    EXPECT_EQ(page.view().zoom(), 26);
    EXPECT_EQ(settings::get_dword(u"MapZoom", 0), 26u);

    // Reads the centre back from file units, with the cast restoring the sign that the unsigned
    // setting cannot carry.
    const auto stored_centre = [] {
        return MapPoint{file_to_map(static_cast<std::int32_t>(settings::get_dword(u"MapXc", 0))),
                        file_to_map(static_cast<std::int32_t>(settings::get_dword(u"MapYc", 0)))};
    };
    page.on_command(page_command::pan_left);
    EXPECT_NE(page.view().centre_x(), k_map_x);
    // Compared with the view and not with a computed target, since what must be stored is the
    // position the view accepted.
    EXPECT_EQ(stored_centre(), (MapPoint{page.view().centre_x(), page.view().centre_y()}));
    page.zoom_in();
    EXPECT_EQ(settings::get_dword(u"MapZoom", 0), 25u);
    page.set_angle(0);
    EXPECT_EQ(settings::get_dword(u"MapAngle", 1), 0u);
    // 85 degrees lies north of the view's limit, so y stops at k_max_centre_y and that limit is
    // what gets stored; x is taken unchanged.
    page.set_centre(k_map_x, degrees_to_map(85.0));
    EXPECT_EQ(stored_centre(), (MapPoint{k_map_x, k_max_centre_y}));

    page.destroy();
    settings::set_bool(u"RotateMap", false);
    // An angle is left in the settings while turning is off. Creation must ignore the 30 and store
    // 0 in its place.
    settings::set_dword(u"MapAngle", 30);
    page.create();
    EXPECT_EQ(page.view().angle(), 0) << "a map that does not turn starts north up";
    EXPECT_EQ(settings::get_dword(u"MapAngle", 1), 0u);
}

TEST_F(MapPaneTest, ScaleTextPerZoomStepAndUnit) {
    struct Case {
        int step, system;
        const char16_t* text;
    };
    // System 0 gives metres and kilometres; 1 and 2 give feet at close steps and miles of their
    // own kind further out. Texts are rounded: step 12 reads 1.2 км or 0.7 ми. A whole number has
    // no decimal part, as in 1 ми at step 13.
    const Case cases[] = {
        {0, 0, u"5 м"},     {10, 0, u"500 м"}, {11, 0, u"800 м"},  {12, 0, u"1.2 км"},
        {26, 0, u"800 км"}, {8, 1, u"800 фт"}, {9, 1, u"0.2 м.м"}, {12, 2, u"0.7 ми"},
        {14, 2, u"1.5 ми"}, {13, 2, u"1 ми"},  {0, 2, u"20 фт"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scale_text(c.step, c.system), c.text) << c.step << " " << c.system;
    }
}

TEST_F(MapPaneTest, ScaleBarSitsAboveTheGaugeRowWithItsText) {
    page.set_zoom(10);
    page.render_map_image();
    const std::vector<DrawCall> lines = draw(DrawOp::polyline);
    ASSERT_GE(lines.size(), 2u);
    // A bar 40 pixels wide with an upright of 4 at each end. Its foot is 15 pixels above the gauge
    // row, which starts at 287: 287 - 15 = 272.
    const std::vector<platform::Point> bracket = {{10, 268}, {10, 272}, {50, 272}, {50, 268}};
    EXPECT_EQ(lines[0].points, bracket);
    // The same bracket is drawn twice, the wide white line first, so the black one lies on a light
    // edge and stays readable over a dark map.
    EXPECT_EQ(lines[0].pen, ui::drawing_objects().pen_white_wide);
    EXPECT_EQ(lines[1].points, bracket);
    EXPECT_EQ(lines[1].pen, ui::drawing_objects().pen_black);
    const std::vector<DrawCall> texts = draw(DrawOp::draw_text);
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const DrawCall& c) { return c.text == u"500 м"; }));

    // Without the gauges the bar drops to the page's bottom, and the three
    // cells of the row are gone.
    settings::set_bool(u"ShowMapGauges", false);
    // Point 1 is the bracket's lower left corner. With the row gone the 15 pixels count from the
    // page's bottom: 320 - 15 = 305.
    EXPECT_EQ(draw(DrawOp::polyline)[0].points[1], (platform::Point{10, 305}));
    EXPECT_TRUE(draw(DrawOp::rectangle).empty());
    settings::set_bool(u"ShowMapGauges", true);
    EXPECT_EQ(draw(DrawOp::rectangle).size(), 3u);
}

TEST_F(MapPaneTest, DragShowsAPreviewAndPansOnRelease) {
    ASSERT_TRUE(page.open_map_on_page(write_map(), false));
    page.render_map_image();
    // A copy of the view, panned by the distance the stylus will travel: 100 to 130 across and 100
    // to 110 down. The page's own view is not touched.
    ViewTransform expected = page.view();
    expected.pan(30, 10);

    page.on_pen_down(100, 100);
    EXPECT_TRUE(host.captured);
    page.on_pen_move(130, 110);
    const std::vector<DrawCall> blits = draw(DrawOp::blit);
    ASSERT_EQ(blits.size(), 1u);
    // The picture follows the stylus, kept out of the gauge row.
    EXPECT_EQ(blits[0].rect, (platform::Rect{30, 10, 240, 287}));
    const std::vector<DrawCall> fills = draw(DrawOp::fill_rect);
    ASSERT_GE(fills.size(), 2u);
    // The two strips the shifted picture leaves bare are painted over: 30 pixels at the left and
    // 10 at the top. They overlap in the corner, and both stay above the gauge row.
    EXPECT_EQ(fills[0].rect, (platform::Rect{0, 0, 30, 287}));
    EXPECT_EQ(fills[1].rect, (platform::Rect{0, 0, 240, 10}));
    const std::int32_t before_release = page.view().centre_x();
    EXPECT_NE(before_release, expected.centre_x());  // only the picture moved so far

    page.on_pen_up(130, 110);
    EXPECT_FALSE(host.captured);
    // The whole drag is applied as one pan at the release, so the result equals a single pan(30,
    // 10) exactly.
    EXPECT_EQ(page.view().centre_x(), expected.centre_x());
    EXPECT_EQ(page.view().centre_y(), expected.centre_y());
    // With the drag over, the picture is drawn at its full size again, also beneath the gauge row.
    EXPECT_EQ(draw(DrawOp::blit)[0].rect, (platform::Rect{0, 0, 240, 320}));

    // A tap that does not move leaves the view alone.
    page.on_pen_down(50, 50);
    page.on_pen_up(50, 50);
    EXPECT_EQ(page.view().centre_x(), expected.centre_x());
}

TEST_F(MapPaneTest, KeysMoveTheViewTwentyPixels) {
    page.set_centre(k_map_x, k_map_y);
    struct Case {
        int command, dx, dy;
    };
    // The signs are those of the picture, not of the view: to look further left the picture moves
    // 20 pixels to the right, so pan_left has a positive dx.
    const Case cases[] = {{page_command::pan_left, 20, 0},
                          {page_command::pan_right, -20, 0},
                          {page_command::pan_up, 0, 20},
                          {page_command::pan_down, 0, -20}};
    for (const Case& c : cases) {
        // Taken anew for each case, because every command starts from where the one before it left
        // the view.
        ViewTransform expected = page.view();
        expected.pan(c.dx, c.dy);
        page.on_command(c.command);
        EXPECT_EQ(page.view().centre_x(), expected.centre_x()) << c.command;
        EXPECT_EQ(page.view().centre_y(), expected.centre_y()) << c.command;
    }
    ViewTransform before = page.view();
    page.on_command(page_command::pan_left);
    EXPECT_LT(page.view().centre_x(), before.centre_x());  // more of the west
    page.on_command(page_command::pan_up);
    EXPECT_GT(page.view().centre_y(), before.centre_y());  // more of the north
}

TEST_F(MapPaneTest, KeepVisibleFollowsTheReceiverButNotOverADrag) {
    report_fix(37.62f, 55.82f, 0.0f, 0.0f);
    page.on_position_changed();
    const std::int32_t x = degrees_to_map(37.62);
    const std::int32_t y = degrees_to_map(55.82);
    EXPECT_NEAR(page.view().centre_x(), x, 1);
    EXPECT_NEAR(page.view().centre_y(), y, 1);

    // Moves the view off the receiver by hand. Only a changed position may bring it back,
    // otherwise each repeated report would undo the user's pan.
    page.on_command(page_command::pan_left);
    const std::int32_t dragged = page.view().centre_x();
    page.on_position_changed();  // the same position again
    EXPECT_EQ(page.view().centre_x(), dragged);

    report_fix(37.63f, 55.82f, 0.0f, 0.0f);
    page.on_position_changed();
    EXPECT_NEAR(page.view().centre_x(), degrees_to_map(37.63), 1);

    // With following switched off the receiver goes on to 37.64, but the centre stays at 37.63.
    settings::set_bool(u"KeepVisible", false);
    report_fix(37.64f, 55.82f, 0.0f, 0.0f);
    page.on_position_changed();
    EXPECT_NEAR(page.view().centre_x(), degrees_to_map(37.63), 1);
}

TEST_F(MapPaneTest, RotateMapTurnsWithTheCourseOnlyWhenMoving) {
    settings::set_bool(u"RotateMap", true);
    // At a speed of 1.5 the course of 90 is ignored and the map stays north up. At 30 the course
    // counts and is rounded to whole degrees, 271.6 to 272.
    report_fix(37.62f, 55.82f, 1.5f, 90.0f);
    page.on_position_changed();
    EXPECT_EQ(page.view().angle(), 0);
    report_fix(37.62f, 55.82f, 30.0f, 271.6f);
    page.on_position_changed();
    EXPECT_EQ(page.view().angle(), 272);
    EXPECT_EQ(settings::get_dword(u"MapAngle", 0), 272u);
    // Slowing down keeps the angle.
    report_fix(37.62f, 55.82f, 1.0f, 10.0f);
    page.on_position_changed();
    EXPECT_EQ(page.view().angle(), 272);
}

TEST_F(MapPaneTest, MarkerIsADiscAtRestAndAnArrowWhenMoving) {
    page.set_centre(degrees_to_map(37.62), degrees_to_map(55.82));
    page.render_map_image();
    report_fix(37.62f, 55.82f, 0.0f, 0.0f);
    const ScreenPoint p = page.view().map_to_screen(degrees_to_map(37.62), degrees_to_map(55.82));
    const std::vector<DrawCall> discs = draw(DrawOp::ellipse);
    ASSERT_EQ(discs.size(), 1u);
    // 13 pixels each way: 6 before the position, the position itself and 6 after it, with the far
    // edges of the rectangle one pixel beyond.
    EXPECT_EQ(discs[0].rect, (platform::Rect{p.x - 6, p.y - 6, p.x + 7, p.y + 7}));
    EXPECT_EQ(discs[0].brush, ui::drawing_objects().brush_black);
    EXPECT_EQ(discs[0].pen, ui::drawing_objects().pen_white);

    report_fix(37.62f, 55.82f, 30.0f, 90.0f);  // east
    const std::vector<DrawCall> polygons = draw(DrawOp::polygon);
    ASSERT_FALSE(polygons.empty());
    // The tip is 10 pixels ahead of the position and the two tail corners are 6 behind it and 6 to
    // either side, here turned to point right for a course of 90.
    const std::vector<platform::Point> arrow = {
        {p.x - 6, p.y + 6}, {p.x - 6, p.y - 6}, {p.x + 10, p.y}};
    // The marker comes before the north needle, whose two halves are polygons as well, so the
    // arrow is the first one found.
    EXPECT_EQ(polygons[0].points, arrow);
    EXPECT_TRUE(draw(DrawOp::ellipse).empty());

    page.links().receiver_running = [] { return false; };
    EXPECT_TRUE(draw(DrawOp::ellipse).empty());
    EXPECT_EQ(draw(DrawOp::polygon).size(), 2u);  // the needle's two halves only
}

TEST_F(MapPaneTest, OverlayLiesBetweenTheMapAndTheMarker) {
    page.render_map_image();
    report_fix(37.62f, 55.82f, 0.0f, 0.0f);
    // An odd rectangle that tells the overlay's fill from any other fill in the same drawing.
    const platform::Rect sentinel{1, 2, 3, 4};
    page.links().draw_overlay = [&](platform::DrawContext& dc, const ViewTransform& view) {
        // The overlay gets the page's own view, not a copy, so it places its marks with the same
        // transform as the map.
        EXPECT_EQ(&view, &page.view());
        dc.fill_rect(sentinel, ui::drawing_objects().brush_red);
    };
    platform::RecordingDrawContext dc;
    page.draw(dc);
    const std::vector<DrawCall> drawn = dc.drawings();
    // Gives the place of the first matching call, or drawn.size() when there is none. The last
    // check shows that the ellipse was found, and the two before it then prove the same for the
    // blit and the fill.
    const auto index = [&](DrawOp op) {
        return std::find_if(drawn.begin(), drawn.end(),
                            [&](const DrawCall& c) {
                                return c.op == op &&
                                       (op != DrawOp::fill_rect || c.rect == sentinel);
                            }) -
               drawn.begin();
    };
    EXPECT_LT(index(DrawOp::blit), index(DrawOp::fill_rect));
    EXPECT_LT(index(DrawOp::fill_rect), index(DrawOp::ellipse));
    EXPECT_LT(index(DrawOp::ellipse), static_cast<long>(drawn.size()));
}

// The track being recorded: one thin line per segment, over the map image
// and under the position marker.
TEST_F(MapPaneTest, TheRecordedTrackLiesUnderTheMarker) {
    page.render_map_image();
    gps::TrackRecorder& recorder = gps::track_recorder();
    // Committed fixes reach the recorder through this sink. Both objects are shared by the
    // program, so the test detaches the sink and finishes the recording at its end.
    gps::gps_state().set_track_sink(&recorder);
    recorder.set_recording(true);
    report_fix(37.62f, 55.82f, 10.0f, 0.0f);
    report_fix(37.621f, 55.821f, 10.0f, 0.0f);
    // A fix without a position breaks the track, so the two points before it and the two after it
    // form separate lines with no stroke across the gap.
    gps::gps_state().commitFix({});  // the position is lost
    report_fix(37.622f, 55.822f, 0.0f, 0.0f);
    // The speed of 0 makes the marker a disc, which is the ellipse the loop below looks for.
    report_fix(37.623f, 55.821f, 0.0f, 0.0f);

    platform::RecordingDrawContext dc;
    page.draw(dc);
    const std::vector<DrawCall> drawn = dc.drawings();
    std::vector<DrawCall> lines;
    long first_line = -1;
    long marker = -1;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        // The width picks out the track's lines, since the scale bar is drawn with polylines too.
        if (drawn[i].op == DrawOp::polyline && drawn[i].pen.width == 2) {
            lines.push_back(drawn[i]);
            first_line = first_line < 0 ? static_cast<long>(i) : first_line;
        } else if (drawn[i].op == DrawOp::ellipse) {
            marker = static_cast<long>(i);
        }
    }
    const auto at = [&](float longitude, float latitude) {
        const ScreenPoint p =
            page.view().map_to_screen(degrees_to_map(longitude), degrees_to_map(latitude));
        return platform::Point{p.x, p.y};
    };
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].points,
              (std::vector<platform::Point>{at(37.62f, 55.82f), at(37.621f, 55.821f)}));
    EXPECT_EQ(lines[1].points,
              (std::vector<platform::Point>{at(37.622f, 55.822f), at(37.623f, 55.821f)}));
    EXPECT_EQ(lines[0].pen.width, 2);
    // Without this check a missing marker would leave -1 here and fail the next comparison with a
    // misleading reason.
    ASSERT_GE(marker, 0);
    EXPECT_LT(first_line, marker);

    recorder.set_recording(false);
    const std::vector<DrawCall> after = draw(DrawOp::polyline);
    EXPECT_TRUE(std::none_of(after.begin(), after.end(), [&](const DrawCall& c) {
        return c.pen == lines[0].pen;
    })) << "the track ends with the recording";
    gps::gps_state().set_track_sink(nullptr);
    recorder.finish();
}

TEST_F(MapPaneTest, ContextMenuGreysWhatHasNoHandler) {
    // No route handlers are linked yet, so the route commands must appear but be greyed.
    page.on_tap_and_hold(100, 100);
    ASSERT_EQ(host.shown.count(40039), 1u);
    EXPECT_FALSE(host.shown[40039].enabled);
    EXPECT_FALSE(host.shown[40040].enabled);
    EXPECT_FALSE(host.shown[40019].enabled);
    EXPECT_FALSE(host.shown[40014].enabled);
    EXPECT_TRUE(host.shown[40023].enabled);
    EXPECT_TRUE(host.shown[40023].checked);

    std::vector<MapPoint> added;
    int cleared = 0;
    page.links().add_route_point = [&](MapPoint p) { added.push_back(p); };
    page.links().clear_route_points = [&] { ++cleared; };
    host.choice = page_command::add_route_point;
    page.on_tap_and_hold(60, 70);
    EXPECT_TRUE(host.shown[40039].enabled);
    EXPECT_TRUE(host.shown[40040].enabled);
    ASSERT_EQ(added.size(), 1u);
    // The route point is the place held by the stylus, turned from page pixels into map units by
    // the current view.
    EXPECT_EQ(added[0], page.view().screen_to_map({60, 70}));
    host.choice = page_command::clear_route;
    page.on_tap_and_hold(60, 70);
    EXPECT_EQ(cleared, 1);

    host.choice = page_command::show_gauges;
    page.on_tap_and_hold(60, 70);
    EXPECT_FALSE(settings::get_bool(u"ShowMapGauges", true));
    // The menu above was recorded before its command ran, so it still showed the tick. Another
    // one, with nothing chosen, is needed to see the new state.
    host.choice = 0;
    page.on_tap_and_hold(60, 70);
    EXPECT_FALSE(host.shown[40023].checked);
}

TEST_F(MapPaneTest, TapOnAGaugeCellShowsTheGaugeMenu) {
    // y = 300 is below 287, where the gauge row begins, so the tap belongs to a gauge cell and the
    // map's own commands are absent.
    page.on_tap_and_hold(200, 300);
    EXPECT_EQ(host.shown.count(40039), 0u);
    ASSERT_EQ(host.shown.count(40016), 1u);
    EXPECT_TRUE(host.shown[40016].enabled);
    EXPECT_FALSE(host.shown[40025].enabled);  // an empty slot has nothing to reset
    EXPECT_TRUE(host.shown[40021].enabled);
    EXPECT_TRUE(host.shown[40017].enabled);

    settings::set_bool(u"ShowMapGauges", false);
    // The same point now lies on the map, because the row is hidden.
    page.on_tap_and_hold(200, 300);
    EXPECT_EQ(host.shown.count(40039), 1u);

    // Without gauges linked there is no strip to tap: the map's menu opens.
    settings::set_bool(u"ShowMapGauges", true);
    page.links().gauges = nullptr;
    // The last menu also held 40039. Clearing the record keeps a menu that never opens from
    // passing on the old entry.
    host.shown.clear();
    page.on_tap_and_hold(200, 300);
    EXPECT_EQ(host.shown.count(40039), 1u);
}

TEST_F(MapPaneTest, NorthNeedleTurnsAgainstTheMap) {
    page.render_map_image();
    page.set_angle(90);
    const std::vector<DrawCall> polygons = draw(DrawOp::polygon);
    ASSERT_EQ(polygons.size(), 2u);
    // The blue half points west on a map turned by 90 degrees.
    const platform::Point tip = polygons[0].points[2];
    // The needle turns about a point 20 pixels from the right edge and 20 from the top, and its
    // tip is 15 away. Turned to the left, the tip is at 240 - 20 - 15 = 205 and stays at height
    // 20.
    EXPECT_EQ(tip, (platform::Point{240 - 20 - 15, 20}));
    EXPECT_EQ(polygons[0].brush, ui::drawing_objects().brush_blue);
}

TEST_F(MapPaneTest, LandscapeKeepsMarksAndPreviewClearOfTheGaugeColumn) {
    host.width = 320;
    host.height = 240;
    // The page learns of the new size only through this call, so it follows the change of the
    // host's fields.
    page.on_resize();
    const std::vector<DrawCall> polygons = draw(DrawOp::polygon);
    ASSERT_EQ(polygons.size(), 2u);
    // The gauges now stand in a column 80 pixels wide at the right, and the needle keeps its 20
    // pixels from that column. North up puts the tip 15 above the pivot: 20 - 15 = 5.
    EXPECT_EQ(polygons[0].points[2], (platform::Point{320 - 80 - 20, 5}));  // the needle's tip
    // The column takes nothing from the height, so the bar is 15 pixels above the page's bottom
    // even with gauges shown.
    EXPECT_EQ(draw(DrawOp::polyline)[0].points[1], (platform::Point{10, 225}));
    EXPECT_EQ(draw(DrawOp::rectangle).size(), 7u);

    page.on_pen_down(100, 100);
    // A drag of 10 to the left and 5 up. The picture is 320 wide, so its shifted right edge at 310
    // still reaches past the column's edge at 240, while its bottom rises from 240 to 235.
    page.on_pen_move(90, 95);
    const std::vector<DrawCall> blits = draw(DrawOp::blit);
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].rect,
              (platform::Rect{0, 0, 240, 235}));  // the map under the column slides in
    const std::vector<DrawCall> fills = draw(DrawOp::fill_rect);
    ASSERT_GE(fills.size(), 2u);
    EXPECT_EQ(fills[0].rect, (platform::Rect{230, 0, 240, 240}));  // right strip
    EXPECT_EQ(fills[1].rect, (platform::Rect{0, 235, 240, 240}));  // bottom strip
    // Ends the drag, so the pen is not left captured when the fixture destroys the page.
    page.on_pen_up(90, 95);
}

}  // namespace
}  // namespace tarvo::map
