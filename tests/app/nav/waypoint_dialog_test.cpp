/*
 * Opens the waypoint editor on a sample waypoint, changes its fields as a user would, and checks
 * what is written back on OK or Cancel. The step given to the driver runs while editWaypoint()
 * blocks, so it copies what the dialog shows into locals, and the checks follow once the call has
 * returned. Altitudes are shown in feet but kept in metres, so these tests also cover the
 * conversion both ways.
 */
#include "app/nav/waypoint_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cmath>

#include "app/nav/dialog_driver.h"
#include "nav/temp_home.h"
#include "nav/test_units.h"
#include "nav/waypoint_properties.h"
#include "platform/resources/language.h"

namespace tarvo::nav {
namespace {

namespace ids = waypoint_dialog;

class WaypointDialogTest : public ::testing::Test {
  protected:
    WaypointDialogTest() {
        platform::use_language_modules(platform::LanguageModules::builtin());
        // The altitude has more decimals than the dialog shows and the longitude is negative, so
        // rounding and sign handling both show up in the tests.
        waypoint.name = u"017";
        waypoint.description = u"родник";
        waypoint.latitude = degrees_to_waypoint_units(55.7558f);
        waypoint.longitude = degrees_to_waypoint_units(-37.6173f);
        waypoint.altitude = 123.456f;
        waypoint.created = 46000.25;
        waypoint.symbol = Waypoint::k_new_symbol;
    }

    static QString line_text(ui::Dialog& d, std::uint16_t id) {
        return d.item_as<QLineEdit>(id)->text();
    }
    static void type_into(ui::Dialog& d, std::uint16_t id, const QString& text) {
        QLineEdit* edit = d.item_as<QLineEdit>(id);
        // As typed over the whole field (key clicks carry only ASCII).
        edit->selectAll();
        edit->insert(text);
    }
    static void press(ui::Dialog& d, std::uint16_t id) { d.item_as<QPushButton>(id)->click(); }

    test::TempHome home;
    test::DialogDriver driver;
    Waypoint waypoint;
    const Units feet = test::units_with(ElevationUnit::feet);
};

// OK reads the fields back even when nothing was typed, so the altitude returns as its shown text.
// 123.456 m is 405.04 ft, shown as 405.0, which reads back as 123.444 m: 0.012 m off and inside
// the tolerance.
TEST_F(WaypointDialogTest, OkWithoutEditsInFeetKeepsTheWaypointWithinTheShownRounding) {
    QString altitude;
    QString unit;
    bool ok_has_focus = false;
    driver.when_open([&](ui::Dialog& d) {
        altitude = line_text(d, ids::k_altitude);
        unit = d.item_as<QLabel>(ids::k_altitude_unit)->text();
        // The focus the window gives its OK button, whether or not the window is
        // active while the tests run side by side.
        ok_has_focus = d.focusWidget() == d.item(ui::k_command_ok);
        press(d, ui::k_command_ok);
    });
    // The call edits the waypoint in place, so a copy is needed to compare with.
    const Waypoint before = waypoint;
    EXPECT_TRUE(editWaypoint(nullptr, waypoint, feet));
    EXPECT_EQ(driver.template_id, ids::k_template);
    EXPECT_EQ(altitude, QStringLiteral("405.0")) << "123.456 m in feet, one decimal";
    EXPECT_EQ(unit, QStringLiteral("фт"));
    EXPECT_TRUE(ok_has_focus);
    // 0.05 ft of rounding is 0.01524 m.
    EXPECT_NEAR(waypoint.altitude, before.altitude, 0.0153);
    EXPECT_NEAR(waypoint_units_to_degrees(waypoint.latitude), 55.7558, 1e-4);
    EXPECT_NEAR(waypoint_units_to_degrees(waypoint.longitude), -37.6173, 1e-4);
    EXPECT_EQ(waypoint.name, before.name);
    EXPECT_EQ(waypoint.description, before.description);
    EXPECT_EQ(waypoint.created, before.created) << "what the dialog does not show stays";
    EXPECT_EQ(waypoint.symbol, before.symbol);
}

// Covers two ways to write an angle. S33°51'24.5" has degrees, minutes and seconds, and S makes it
// negative: about -33.85681. E151*12.5 has `*` in place of the degree sign and decimal minutes:
// 151 + 12.5 / 60, about 151.20833. The altitude is taken as feet, so 1000 becomes 304.8 m.
TEST_F(WaypointDialogTest, TypedValuesAreReadInTheUnitShown) {
    driver.when_open([&](ui::Dialog& d) {
        type_into(d, ids::k_altitude, QStringLiteral("1000"));
        type_into(d, ids::k_latitude, QStringLiteral("S33°51'24.5\""));
        type_into(d, ids::k_longitude, QStringLiteral("E151*12.5"));
        type_into(d, ids::k_name, QStringLiteral("Дом"));
        d.item_as<QPlainTextEdit>(ids::k_description)->setPlainText(QString());
        press(d, ui::k_command_ok);
    });
    EXPECT_TRUE(editWaypoint(nullptr, waypoint, feet));
    EXPECT_NEAR(waypoint.altitude, 304.8, 0.001) << "1000 ft";
    EXPECT_NEAR(waypoint_units_to_degrees(waypoint.latitude), -(33 + 51 / 60.0 + 24.5 / 3600),
                1e-5);
    EXPECT_NEAR(waypoint_units_to_degrees(waypoint.longitude), 151 + 12.5 / 60, 1e-5);
    EXPECT_EQ(waypoint.name, u"Дом");
    EXPECT_EQ(waypoint.description, u"") << "an emptied edit leaves an empty text";
}

// Text that cannot be read does not stop OK: the call still returns true and the field becomes 0.
// Each field is read on its own, so the longitude that was not touched keeps its value.
TEST_F(WaypointDialogTest, UnreadableTextPutsTheWaypointOnTheEquatorAtSeaLevel) {
    driver.when_open([&](ui::Dialog& d) {
        type_into(d, ids::k_latitude, QStringLiteral("somewhere"));
        type_into(d, ids::k_altitude, QStringLiteral("high"));
        press(d, ui::k_command_ok);
    });
    EXPECT_TRUE(editWaypoint(nullptr, waypoint, feet));
    EXPECT_EQ(waypoint.latitude, 0);
    EXPECT_EQ(waypoint.altitude, 0.0f);
    EXPECT_NEAR(waypoint_units_to_degrees(waypoint.longitude), -37.6173, 1e-4);
}

TEST_F(WaypointDialogTest, CancelLeavesTheWaypointAsItWas) {
    driver.when_open([&](ui::Dialog& d) {
        type_into(d, ids::k_name, QStringLiteral("другое"));
        type_into(d, ids::k_altitude, QStringLiteral("1"));
        press(d, ui::k_command_cancel);
    });
    // Compared as a whole afterwards, so a change to any field that takes part in Waypoint's
    // equality would fail, not just to the two edited here.
    const Waypoint before = waypoint;
    EXPECT_FALSE(editWaypoint(nullptr, waypoint, feet));
    EXPECT_TRUE(driver.seen);
    EXPECT_EQ(waypoint, before);
}

TEST_F(WaypointDialogTest, EditsHoldAtMostTheirCapacity) {
    const QString long_name(200, QLatin1Char('x'));
    // Both start with values the checks reject, so the test cannot pass unless the step ran and
    // read the type box.
    int shown_type_count = -1;
    bool type_enabled = true;
    driver.when_open([&](ui::Dialog& d) {
        auto* type = d.item_as<QComboBox>(ids::k_type);
        shown_type_count = type->count();
        type_enabled = type->isEnabled();
        d.item_as<QLineEdit>(ids::k_name)->setText(long_name);
        // QPlainTextEdit has no maximum length of its own, unlike QLineEdit, so the limit on the
        // description has to come from the dialog's code. Text over the limit is cut, not refused:
        // OK succeeds and the first k_property_text_capacity characters remain.
        d.item_as<QPlainTextEdit>(ids::k_description)->setPlainText(long_name);
        press(d, ui::k_command_ok);
    });
    EXPECT_TRUE(editWaypoint(nullptr, waypoint, feet));
    EXPECT_EQ(shown_type_count, 1);
    EXPECT_FALSE(type_enabled);
    EXPECT_EQ(waypoint.name, std::u16string(k_property_text_capacity, u'x'));
    EXPECT_EQ(waypoint.description, std::u16string(k_property_text_capacity, u'x'));
}

}  // namespace
}  // namespace tarvo::nav
