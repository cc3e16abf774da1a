// About and the map information dialog show their texts.

#include <gtest/gtest.h>

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>

#include "app/nav/dialog_driver.h"
#include "app/options/map_date.h"
#include "app/options/options.h"
#include "map/open_map.h"
#include "map/writer/map_writer.h"
#include "platform/resources/language.h"
#include "settings/settings.h"
#include "support/temp_folder.h"

namespace tarvo::options {
namespace {

using nav::test::DialogDriver;

// Opens the About and map information dialogs and compares their texts with what the program or a
// freshly written map file should give. Each dialog test arms a DialogDriver first, because the
// show function returns only once the steps have sent the cancel command. The fixture keeps the
// settings open for the life of a test, inside a temporary home that is constructed before them
// and removed after them. The date formatting is also tested alone, without the fixture.
class InfoDialogsTest : public ::testing::Test {
  protected:
    InfoDialogsTest() {
        platform::use_language_modules(platform::LanguageModules::builtin());
        settings::open_settings();
    }
    ~InfoDialogsTest() override { settings::close_settings(); }

    test::TempHome home;
};

QString label(ui::Dialog& dialog, std::uint16_t id) {
    const auto* item = dialog.item_as<QLabel>(id);
    EXPECT_NE(item, nullptr) << id;
    return item != nullptr ? item->text() : QString();
}

// A text may sit in a single-line or a multi-line field, so both widget types are tried in turn
// and the tests need not know which one an id has.
QString field(ui::Dialog& dialog, std::uint16_t id) {
    if (const auto* line = dialog.item_as<QLineEdit>(id)) {
        return line->text();
    }
    if (const auto* box = dialog.item_as<QPlainTextEdit>(id)) {
        return box->toPlainText();
    }
    // Records the failure without ending the test; the empty string lets the remaining steps go on
    // and close the dialog.
    ADD_FAILURE() << "no field " << id;
    return {};
}

TEST_F(InfoDialogsTest, AboutShowsTheNameAndTheVersion) {
    DialogDriver driver;
    driver.when_open([](ui::Dialog& dialog) {
        EXPECT_EQ(label(dialog, ids::k_program_name), QStringLiteral("ГИС Тарво Vaza"));
        EXPECT_EQ(label(dialog, ids::k_version), QStringLiteral("версия 1.0 (update 25.5)"));
        EXPECT_EQ(label(dialog, ids::k_platform), QStringLiteral("для Pocket PC"));
        const auto* icon = dialog.item_as<QLabel>(ids::k_program_icon);
        ASSERT_NE(icon, nullptr);
        EXPECT_FALSE(icon->pixmap().isNull());
        // Centred texts keep 2 pixels clear of each side of their place.
        const QWidget* name = dialog.item(ids::k_program_name);
        // QRect::right() is left + width - 1, hence the extra 1. In a client area 200 wide, a
        // label from 10 to 189 leaves 10 on each side: 200 - 1 - 189 = 10.
        EXPECT_EQ(name->geometry().left(), dialog.client_width() - 1 - name->geometry().right());
        EXPECT_GT(name->geometry().left(), 2);
        dialog.send_command(ui::k_command_cancel);
    });
    show_about(nullptr);
    EXPECT_TRUE(driver.seen);
    EXPECT_EQ(driver.template_id, ids::k_about);
}

TEST_F(InfoDialogsTest, MapInformationShowsTheFieldsOfTheMap) {
    map::writer::MapInfo info;
    info.title = u"Окрестности";
    info.copyright = u"© участники OpenStreetMap";
    info.year = 2024;
    info.month = 5;
    info.day = 17;
    // A real file is written and opened again, so the dialog is fed through the same reader as any
    // other map.
    map::writer::MapWriter writer(info);
    const std::uint32_t level = writer.add_level(24);
    const std::uint32_t sub = writer.add_subdivision(level);
    writer.add_point(level, sub, 0x2f00, u"точка", {224450000, 333000000});
    const map::writer::WriteResult written = writer.write();
    ASSERT_TRUE(written.ok) << written.error;
    ASSERT_TRUE(map::writer::save_map_file(home.file("small.trv"), written.bytes));
    map::MapFilePtr map = map::open_map(home.file16("small.trv"), map::Reporting::off);
    ASSERT_NE(map, nullptr);

    DialogDriver driver;
    driver.when_open([](ui::Dialog& dialog) {
        EXPECT_TRUE(field(dialog, ids::k_map_path).endsWith(QStringLiteral("small.trv")));
        EXPECT_EQ(field(dialog, ids::k_map_title), QStringLiteral("Окрестности"));
        // Formatted with the default locale, so the expectation holds whatever language the
        // machine is set to.
        EXPECT_EQ(field(dialog, ids::k_map_date),
                  QLocale().toString(QDate(2024, 5, 17), QLocale::LongFormat));
        EXPECT_EQ(field(dialog, ids::k_map_copyright), QStringLiteral("© участники OpenStreetMap"));
        dialog.send_command(ui::k_command_cancel);
    });
    // The dialog gets a plain pointer, while `map` keeps the ownership until the test ends.
    show_map_info(nullptr, map.get());
    EXPECT_TRUE(driver.seen);

    DialogDriver empty;
    empty.when_open([](ui::Dialog& dialog) {
        EXPECT_TRUE(field(dialog, ids::k_map_path).isEmpty());
        EXPECT_TRUE(field(dialog, ids::k_map_title).isEmpty());
        dialog.send_command(ui::k_command_cancel);
    });
    // With no map open the dialog must still come up, with its fields blank.
    show_map_info(nullptr, nullptr);
    EXPECT_TRUE(empty.seen);
}

TEST(MapDate, LongDateOrMonthAndYearOrNothing) {
    // A fixed locale, because "May 2024" below is spelled out in English.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(format_map_date(2024, 5, 17, english),
              english.toString(QDate(2024, 5, 17), QLocale::LongFormat));
    // Day 0 means that only month and year are known. A day that is given but impossible, like 30
    // February below, yields nothing rather than falling back to the month.
    EXPECT_EQ(format_map_date(2024, 5, 0, english), QStringLiteral("May 2024"));
    EXPECT_TRUE(format_map_date(0, 0, 0, english).isEmpty()) << "no date known";
    EXPECT_TRUE(format_map_date(2024, 13, 0, english).isEmpty());
    EXPECT_TRUE(format_map_date(2023, 2, 30, english).isEmpty());
}

}  // namespace
}  // namespace tarvo::options
