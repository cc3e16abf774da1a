// The options sheet driven as a user would: each page shows the stored
// values, OK writes them, Cancel writes nothing, the page shown last is
// remembered.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/options/language_names.h"
#include "app/options/options.h"
#include "app/options/serial_port_names.h"
#include "gps/all_talkers.h"
#include "gps/track/track_recorder.h"
#include "map/page/map_page.h"
#include "nav/units.h"
#include "platform/format.h"
#include "platform/resources/language.h"
#include "platform/serial_devices.h"
#include "settings/settings.h"
#include "support/temp_folder.h"
#include "ui/property_sheet.h"

namespace tarvo::options {
namespace {

// Opens the options sheet, works its four pages and the advanced dialog behind the GPS page, and
// then compares the settings and the running state with what was chosen. The values below are the
// page indexes that the helpers item() and choose() pass to the sheet. The fixture prepares
// settings, a device registry and counting links; run() schedules a test's steps and opens the
// sheet, and the steps must accept, reject or otherwise end it. Reads after the sheet often give a
// default that differs from the expected value, so that a missing setting cannot pass for a stored
// one.
enum Page { view = 0, map_page = 1, gps_page = 2, units = 3 };

class OptionsSheetTest : public ::testing::Test {
  protected:
    // The settings must be open before anything is stored, and load_units() comes after that so
    // the current units start from this test's settings and not from those of an earlier test.
    OptionsSheetTest() {
        platform::use_language_modules(platform::LanguageModules::builtin());
        settings::open_settings();
        // Every port decided, so that opening the sheet stores nothing itself.
        for (int port = 1; port <= 19; ++port) {
            // COM3 alone is enabled, which gives the GPS page one ticked row among unticked ones.
            settings::set_bool(platform::format(u"Enable_COM%d", port), port == 3);
        }
        settings::set_dword(u"Language", 1049);
        nav::load_units();
        links.language_folder = languages.file16("");
        // Points the device lookup at a key made for the test, so the machine's own drivers do not
        // show up in the list.
        links.serial_drivers = [] {
            return platform::RegistryKey::open(platform::Hive::current_user, k_drivers);
        };
        links.refresh_now = [this] { ++refreshes; };
        links.update_menu_state = [this] { ++menu_updates; };
        links.restart_program = [this] { ++restarts; };
        const platform::RegistryKey drivers =
            platform::RegistryKey::create(platform::Hive::current_user, k_drivers);
        // The lower-case prefix is deliberate input: the GPS page is expected to match this entry
        // to COM3 all the same.
        const platform::RegistryKey serial = drivers.create_subkey(u"Serial3");
        serial.set_string(u"Prefix", u"com");
        serial.set_dword(u"Index", 3);
        serial.set_string(u"FriendlyName", u"USB GPS");
        // Has no FriendlyName, so that the fallback to the name of the key can be seen at COM5.
        const platform::RegistryKey ir = drivers.create_subkey(u"IrCOMM");
        ir.set_string(u"Prefix", u"COM");
        ir.set_dword(u"Index", 5);
    }
    ~OptionsSheetTest() override { settings::close_settings(); }

    // Runs the sheet; `act` sees it open and must end it.
    bool run(std::function<void(ui::PropertySheet&)> act, QWidget* owner = nullptr) {
        bool seen = false;
        // The sheet is modal, so the steps have to be scheduled before it opens; the timer then
        // fires inside its event loop. Capturing `seen` by reference works because show_options()
        // returns only after the sheet has ended.
        QTimer::singleShot(50, [&seen, act = std::move(act)] {
            auto* sheet = dynamic_cast<ui::PropertySheet*>(QApplication::activeModalWidget());
            seen = sheet != nullptr;
            if (sheet == nullptr) {
                ADD_FAILURE() << "no sheet came up";
                return;
            }
            act(*sheet);
        });
        const bool ok = show_options(owner, links);
        // Fails the test if the sheet closed before the timer could run the steps.
        EXPECT_TRUE(seen);
        return ok;
    }

    static constexpr std::u16string_view k_drivers = u"Software\\Test\\BuiltIn";

    test::TempHome home;
    // Empty unless a test puts language files into it, and that has to happen before run().
    test::TempFolder languages;
    OptionsLinks links;
    int refreshes = 0;
    int menu_updates = 0;
    int restarts = 0;
};

// Looks an item up on one page by its index. The page need not be the one shown, so a test can
// work several pages without switching between them.
template <typename Widget>
Widget* item(ui::PropertySheet& sheet, int page, std::uint16_t id) {
    Widget* widget = sheet.page(page)->item_as<Widget>(id);
    EXPECT_NE(widget, nullptr) << "item " << id;
    return widget;
}

// Chooses an entry as the user would, so the page hears of it.
void choose(ui::PropertySheet& sheet, int page, std::uint16_t id, int index) {
    auto* list = item<QComboBox>(sheet, page, id);
    // QComboBox sends activated() only for a choice made by the user, never for setCurrentIndex(),
    // so the next line sends it by hand.
    list->setCurrentIndex(index);
    emit list->activated(index);
}

TEST_F(OptionsSheetTest, TheStoredPageOpensAndTheLastShownIsRemembered) {
    settings::set_dword(u"OptionsPage", 2);
    run([](ui::PropertySheet& sheet) {
        EXPECT_EQ(sheet.page_count(), 4);
        EXPECT_EQ(sheet.current_page(), gps_page);
        EXPECT_EQ(sheet.tabs()->tabText(view), QStringLiteral("Вид"));
        EXPECT_EQ(sheet.tabs()->tabText(units), QStringLiteral("Единицы"));
        // The page is remembered even though the sheet is rejected right after; it does not count
        // among the values that Cancel drops.
        sheet.set_current_page(units);
        sheet.reject();
    });
    EXPECT_EQ(settings::get_dword(u"OptionsPage", 0), 3u);

    // The last index is 3, so 9 names no page.
    settings::set_dword(u"OptionsPage", 9);
    run([](ui::PropertySheet& sheet) {
        EXPECT_EQ(sheet.current_page(), view) << "a page beyond the last starts on the first";
        sheet.reject();
    });
}

TEST_F(OptionsSheetTest, MapPageShowsTheSettingsAndOkWritesThem) {
    settings::set_bool(u"KeepVisible", false);
    settings::set_bool(u"RotateMap", true);
    // Settings hold unsigned numbers: -2 is stored as 0xFFFFFFFE and has to come back to the
    // slider as -2.
    settings::set_dword(u"MapDetail", static_cast<std::uint32_t>(-2));
    // Starts from a turned map, so that the return to 0 after rotation is switched off can be
    // noticed.
    map::map_page().set_angle(45);
    run([](ui::PropertySheet& sheet) {
        EXPECT_FALSE(item<QCheckBox>(sheet, map_page, ids::k_keep_visible)->isChecked());
        EXPECT_TRUE(item<QCheckBox>(sheet, map_page, ids::k_rotate_map)->isChecked());
        auto* detail = item<QSlider>(sheet, map_page, ids::k_map_detail);
        EXPECT_EQ(detail->value(), -2);
        EXPECT_EQ(detail->minimum(), -3);
        EXPECT_EQ(detail->maximum(), 3);
        item<QCheckBox>(sheet, map_page, ids::k_keep_visible)->setChecked(true);
        item<QCheckBox>(sheet, map_page, ids::k_rotate_map)->setChecked(false);
        detail->setValue(3);
        sheet.accept();
    });
    EXPECT_TRUE(settings::get_bool(u"KeepVisible", false));
    EXPECT_FALSE(settings::get_bool(u"RotateMap", true));
    EXPECT_EQ(settings::get_dword(u"MapDetail", 0), 3u);
    EXPECT_EQ(map::map_page().view().angle(), 0) << "no longer turned: north up";
    EXPECT_EQ(menu_updates, 1);
}

TEST_F(OptionsSheetTest, CancelWritesNothingButThePage) {
    settings::set_dword(u"OptionsPage", 1);
    // Changes something on three of the pages, to show that Cancel holds for the whole sheet and
    // not just for the page in front.
    run([](ui::PropertySheet& sheet) {
        item<QCheckBox>(sheet, map_page, ids::k_rotate_map)->setChecked(true);
        item<QSlider>(sheet, map_page, ids::k_map_detail)->setValue(-3);
        choose(sheet, units, ids::k_distance_unit, 2);
        item<QTreeWidget>(sheet, gps_page, ids::k_ports)
            ->topLevelItem(0)
            ->setCheckState(0, Qt::Checked);
        sheet.reject();
    });
    // 7 is only the default passed to the read. Getting it back means that no value exists under
    // the name, which is stronger than finding an old value unchanged.
    EXPECT_EQ(settings::get_dword(u"MapDetail", 7), 7u) << "nothing was written";
    EXPECT_EQ(settings::get_dword(u"RotateMap", 7), 7u);
    EXPECT_EQ(settings::get_dword(u"OptionDistanceUnit", 7), 7u);
    // This one was stored as false by the fixture, so here the old value must have survived the
    // tick in row 0.
    EXPECT_FALSE(settings::get_bool(u"Enable_COM1", false));
    EXPECT_EQ(settings::get_dword(u"Language", 0), 1049u);
    EXPECT_EQ(settings::get_dword(u"OptionsPage", 0), 1u);
    // The units in use must stay as they were too, not only the stored ones.
    EXPECT_EQ(nav::current_units().settings.distance, nav::DistanceUnit::metric);
    EXPECT_EQ(menu_updates, 0);
}

TEST_F(OptionsSheetTest, GpsPageListsPortsWithTheirDevicesAndTheProtocolsByKey) {
    run([](ui::PropertySheet& sheet) {
        auto* ports = item<QTreeWidget>(sheet, gps_page, ids::k_ports);
        ASSERT_EQ(ports->topLevelItemCount(), 19);
        EXPECT_EQ(ports->headerItem()->text(0), QStringLiteral("Порт"));
        EXPECT_EQ(ports->headerItem()->text(1), QStringLiteral("Устройство"));
        EXPECT_EQ(ports->topLevelItem(0)->text(0), QStringLiteral("COM1:"));
        EXPECT_EQ(ports->topLevelItem(0)->text(1), QStringLiteral("-"));
        // Row n holds port n + 1: row 2 is COM3, row 4 is COM5 and row 18 is COM19.
        EXPECT_EQ(ports->topLevelItem(2)->text(1), QStringLiteral("USB GPS"));
        EXPECT_EQ(ports->topLevelItem(4)->text(1), QStringLiteral("IrCOMM"))
            << "no friendly name: the key's own name";
        EXPECT_EQ(ports->topLevelItem(2)->checkState(0), Qt::Checked);
        EXPECT_EQ(ports->topLevelItem(3)->checkState(0), Qt::Unchecked);

        auto* protocols = item<QTreeWidget>(sheet, gps_page, ids::k_protocols);
        ASSERT_EQ(protocols->topLevelItemCount(), 2);
        // "nmea" sorts before "nmea9600"; 4800 bit/s is on by default.
        EXPECT_EQ(protocols->topLevelItem(0)->checkState(0), Qt::Checked);
        EXPECT_EQ(protocols->topLevelItem(1)->checkState(0), Qt::Unchecked);

        // Each list gets one box cleared and one ticked, so both directions of the change are
        // written.
        ports->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
        ports->topLevelItem(18)->setCheckState(0, Qt::Checked);
        protocols->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        protocols->topLevelItem(1)->setCheckState(0, Qt::Checked);
        EXPECT_TRUE(sheet.is_changed());
        sheet.accept();
    });
    // The defaults are the opposite of what is expected, so each line also proves that the value
    // is present.
    EXPECT_FALSE(settings::get_bool(u"Enable_COM3", true));
    EXPECT_TRUE(settings::get_bool(u"Enable_COM19", false));
    EXPECT_FALSE(settings::get_bool(u"Enable_COM1", true));
    EXPECT_FALSE(settings::get_bool(u"Enable_Protocol_nmea", true));
    EXPECT_TRUE(settings::get_bool(u"Enable_Protocol_nmea9600", false));
}

// "Использовать gpsd" binds the first number without a device of its own to
// the local gpsd, shows it in the port list and keeps it in "GpsdCOMPort".
TEST_F(OptionsSheetTest, GpsdBoxBindsTheFirstFreeNumberAndUnbindsIt) {
    // COM2 stands for /dev/ttyUSB1 by default. If that device exists, number 2 is not free and the
    // expectations below do not apply.
    if (std::filesystem::exists("/dev/ttyUSB1")) {
        GTEST_SKIP() << "COM2's own device is plugged in here";
    }
    ::setenv("TARVO_COM1", "/dev/tarvo-test-receiver", 1);  // bound: not free
    // COM1 is taken through the environment variable, so the first free number is 2, shown in row
    // 1.
    run([](ui::PropertySheet& sheet) {
        auto* gpsd = item<QCheckBox>(sheet, gps_page, ids::k_use_gpsd);
        EXPECT_EQ(gpsd->text(), QStringLiteral("Использовать gpsd (localhost:2947)"));
        EXPECT_FALSE(gpsd->isChecked());
        gpsd->click();
        auto* ports = item<QTreeWidget>(sheet, gps_page, ids::k_ports);
        // The row changes and gets its tick at the click, before anything is accepted.
        EXPECT_EQ(ports->topLevelItem(1)->text(1), QStringLiteral("gpsd (localhost:2947)"));
        EXPECT_EQ(ports->topLevelItem(1)->checkState(0), Qt::Checked);
        EXPECT_TRUE(sheet.is_changed());
        sheet.accept();
    });
    EXPECT_EQ(settings::get_dword(u"GpsdCOMPort", 0), 2u);
    EXPECT_TRUE(settings::get_bool(u"Enable_COM2", false));
    EXPECT_EQ(platform::com_device_path(2), "gpsd://localhost:2947");

    // A second sheet must find the box ticked from the stored number, and clearing it must give
    // the row back its dash.
    run([](ui::PropertySheet& sheet) {
        auto* gpsd = item<QCheckBox>(sheet, gps_page, ids::k_use_gpsd);
        EXPECT_TRUE(gpsd->isChecked());
        auto* ports = item<QTreeWidget>(sheet, gps_page, ids::k_ports);
        EXPECT_EQ(ports->topLevelItem(1)->text(1), QStringLiteral("gpsd (localhost:2947)"));
        gpsd->click();
        EXPECT_EQ(ports->topLevelItem(1)->text(1), QStringLiteral("-"));
        sheet.accept();
    });
    // 0 stands for no bound number. The default of 9 tells a stored 0 from a missing value.
    EXPECT_EQ(settings::get_dword(u"GpsdCOMPort", 9), 0u);
    // Once unbound, COM2 leads to its own device again.
    EXPECT_EQ(platform::com_device_path(2), "/dev/ttyUSB1");
    ::unsetenv("TARVO_COM1");
}

TEST_F(OptionsSheetTest, AdvancedDialogWritesTheLogFlagOnDone) {
    run([](ui::PropertySheet& sheet) {
        // Armed before the button is clicked, because click() opens the advanced dialog and
        // returns only after it has closed. By the time the timer fires, that dialog is the active
        // modal widget in place of the sheet.
        QTimer::singleShot(50, [] {
            auto* dialog = dynamic_cast<ui::Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->template_id(), ids::k_advanced);
            auto* log = dialog->item_as<QCheckBox>(ids::k_log_ports);
            ASSERT_NE(log, nullptr);
            EXPECT_FALSE(log->isChecked());
            log->setChecked(true);
            dialog->send_command(ui::k_command_ok);
        });
        item<QPushButton>(sheet, gps_page, ids::k_advanced_button)->click();
        // Read while the sheet is still open, and again after its rejection: the advanced dialog
        // stores on its own and Cancel of the sheet does not undo it.
        EXPECT_TRUE(settings::get_bool(u"LogCOMPorts", false)) << "written at once";
        sheet.reject();
    });
    EXPECT_TRUE(settings::get_bool(u"LogCOMPorts", false));
}

// Beside the log: reading every satellite system, which the receiver
// threads follow at once.
TEST_F(OptionsSheetTest, AdvancedDialogSwitchesEveryTalkerAtOnce) {
    // The flag lives outside the fixture, so it is loaded anew from this test's settings, which
    // hold no value for it yet.
    gps::load_accept_all_talkers();
    // Schedules one visit to the advanced dialog: the box must show `expected` and is left at
    // `check`. It has to be called before the click that opens the dialog.
    const auto answer = [](bool expected, bool check) {
        // Both values are captured by copy, since the timer fires after this call has returned.
        QTimer::singleShot(50, [expected, check] {
            auto* dialog = dynamic_cast<ui::Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* talkers = dialog->item_as<QCheckBox>(ids::k_all_talkers);
            ASSERT_NE(talkers, nullptr);
            EXPECT_EQ(talkers->isChecked(), expected);
            auto* log = dialog->item_as<QCheckBox>(ids::k_log_ports);
            ASSERT_NE(log, nullptr);
            EXPECT_GT(talkers->geometry().top(), log->geometry().bottom()) << "below the log";
            talkers->setChecked(check);
            dialog->send_command(ui::k_command_ok);
        });
    };
    run([&](ui::PropertySheet& sheet) {
        answer(false, true);
        item<QPushButton>(sheet, gps_page, ids::k_advanced_button)->click();
        EXPECT_TRUE(gps::accept_all_talkers());
        EXPECT_TRUE(settings::get_bool(u"AcceptAllTalkers", false));
        // The second visit expects the box ticked, as the first one left it, and then clears it.
        answer(true, false);
        item<QPushButton>(sheet, gps_page, ids::k_advanced_button)->click();
        EXPECT_FALSE(gps::accept_all_talkers());
        sheet.reject();
    });
    EXPECT_FALSE(settings::get_bool(u"AcceptAllTalkers", true));
}

// The track: written at once, the recorder switched with it, below the
// other boxes and above the explanation, all within the dialog at 240 x 320.
TEST_F(OptionsSheetTest, AdvancedDialogSwitchesTrackRecording) {
    // As with the talkers, the recorder's switch is first brought in line with this test's
    // settings.
    gps::load_record_track();
    // Works like the helper in the test before, with a check of the layout added.
    const auto answer = [](bool expected, bool check) {
        QTimer::singleShot(50, [expected, check] {
            auto* dialog = dynamic_cast<ui::Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* track = dialog->item_as<QCheckBox>(ids::k_record_track);
            ASSERT_NE(track, nullptr);
            EXPECT_EQ(track->isChecked(), expected);
            auto* talkers = dialog->item_as<QCheckBox>(ids::k_all_talkers);
            ASSERT_NE(talkers, nullptr);
            EXPECT_GT(track->geometry().top(), talkers->geometry().bottom()) << "below";
            QWidget* client = track->parentWidget();
            // Direct children only, as their geometry is given in the coordinates of the client
            // area; deeper widgets would count from their own parents.
            for (QWidget* child : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                EXPECT_LE(child->geometry().bottom(), client->height()) << "fits";
                EXPECT_LE(child->geometry().right(), client->width()) << "fits";
            }
            track->setChecked(check);
            dialog->send_command(ui::k_command_ok);
        });
    };
    run([&](ui::PropertySheet& sheet) {
        answer(false, true);
        item<QPushButton>(sheet, gps_page, ids::k_advanced_button)->click();
        // Checked between the two visits, with the sheet still open, to show that recording
        // follows the box without waiting for OK.
        EXPECT_TRUE(gps::track_recorder().recording());
        EXPECT_TRUE(settings::get_bool(u"RecordTrack", false));
        answer(true, false);
        item<QPushButton>(sheet, gps_page, ids::k_advanced_button)->click();
        EXPECT_FALSE(gps::track_recorder().recording());
        sheet.reject();
    });
    EXPECT_FALSE(settings::get_bool(u"RecordTrack", true));
}

TEST_F(OptionsSheetTest, UnitsPageShowsTheCurrentUnitsAndRedrawsOnlyWhatChanged) {
    settings::set_dword(u"OptionElevationUnit", 0);
    settings::set_dword(u"OptionPositionFormat", 3);
    // The fixture has already loaded the units, so the two values stored above would go unnoticed
    // without loading again.
    nav::load_units();
    run([](ui::PropertySheet& sheet) {
        EXPECT_EQ(item<QComboBox>(sheet, units, ids::k_elevation_unit)->currentText(),
                  QStringLiteral("Футы"));
        EXPECT_EQ(item<QComboBox>(sheet, units, ids::k_position_format)->currentText(),
                  QStringLiteral("Широта/долгота ггг°мм'сс.с\""));
        EXPECT_EQ(item<QComboBox>(sheet, units, ids::k_distance_unit)->currentIndex(), 0);
        EXPECT_EQ(item<QComboBox>(sheet, units, ids::k_area_unit)->count(), 4);
        // List position and stored number are different things: position 2 is stored as 3 below,
        // and position 0 of the position formats as 1.
        choose(sheet, units, ids::k_area_unit, 2);  // hectares
        sheet.accept();
    });
    EXPECT_EQ(settings::get_dword(u"OptionAreaUnit", 9), 3u);
    EXPECT_EQ(nav::current_units().settings.area, nav::AreaUnit::hectares);
    // Only lists the user touched are written; the 9 is the default for a missing value.
    EXPECT_EQ(settings::get_dword(u"OptionDistanceUnit", 9), 9u)
        << "unchanged lists stay unwritten";
    EXPECT_EQ(refreshes, 0) << "the area unit shows nowhere on the pages";

    run([](ui::PropertySheet& sheet) {
        // Two units that the pages do show are changed together, and one refresh must serve both.
        choose(sheet, units, ids::k_position_format, 0);
        choose(sheet, units, ids::k_distance_unit, 1);
        sheet.accept();
    });
    EXPECT_EQ(settings::get_dword(u"OptionPositionFormat", 9), 1u);
    EXPECT_EQ(settings::get_dword(u"OptionDistanceUnit", 9), 1u);
    EXPECT_EQ(nav::current_units().settings.distance, nav::DistanceUnit::nautical);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(OptionsSheetTest, WithoutLanguageFilesTheListHoldsRussianAlone) {
    run([](ui::PropertySheet& sheet) {
        auto* list = item<QComboBox>(sheet, view, ids::k_language);
        ASSERT_EQ(list->count(), 1);
        // The entry carries the language id as its data, so the tests do not depend on how the
        // language is named.
        EXPECT_EQ(list->itemData(0).toUInt(), 1049u);
        // With a single entry there is nothing to choose, so the list and the restart button are
        // both off.
        EXPECT_FALSE(list->isEnabled());
        EXPECT_FALSE(item<QPushButton>(sheet, view, ids::k_restart)->isEnabled());
        // isVisibleTo() asks whether the group itself is hidden, whether or not its page is on the
        // screen. Here change_orientation is not set and there is no owner window; the orientation
        // test supplies both.
        EXPECT_FALSE(
            item<QWidget>(sheet, view, ids::k_orientation_group)->isVisibleTo(sheet.page(view)))
            << "this system cannot turn the screen";
        sheet.accept();
    });
    EXPECT_EQ(settings::get_dword(u"Language", 0), 1049u);
}

TEST_F(OptionsSheetTest, ChoosingAnotherLanguageOffersTheRestart) {
    std::ofstream(languages.file("0409.rll")) << "x";
    std::ofstream(languages.file("0407.rll")) << "x";
    run([](ui::PropertySheet& sheet) {
        auto* list = item<QComboBox>(sheet, view, ids::k_language);
        ASSERT_EQ(list->count(), 3);
        // The built-in language closes the list; the other two may come in either order, which is
        // why English is looked up by its id below.
        EXPECT_EQ(list->itemData(2).toUInt(), 1049u);
        EXPECT_EQ(list->currentIndex(), 2);
        EXPECT_TRUE(list->isEnabled());
        auto* restart = item<QPushButton>(sheet, view, ids::k_restart);
        const int english = list->findData(QVariant::fromValue<uint>(0x0409));
        choose(sheet, view, ids::k_language, english);
        EXPECT_TRUE(restart->isEnabled());
        choose(sheet, view, ids::k_language, 2);
        EXPECT_FALSE(restart->isEnabled()) << "the current language again";
        choose(sheet, view, ids::k_language, english);
        // Nothing accepts the sheet here: the restart button has to store the language, ask for
        // the restart and end the sheet by itself.
        restart->click();
    });
    EXPECT_EQ(settings::get_dword(u"Language", 0), 0x0409u);
    EXPECT_EQ(restarts, 1);
}

TEST_F(OptionsSheetTest, TheOrientationChangesOnlyWhenAnotherIsChecked) {
    std::vector<bool> turned;
    // Records each request, so an empty vector means that the screen was never asked to turn.
    links.change_orientation = [&turned](bool landscape) {
        turned.push_back(landscape);
        return false;
    };
    QWidget owner;
    // Wider than tall, which is what makes the page start with landscape checked.
    owner.resize(320, 240);
    run(
        [](ui::PropertySheet& sheet) {
            EXPECT_TRUE(item<QWidget>(sheet, view, ids::k_orientation_group)
                            ->isVisibleTo(sheet.page(view)));
            EXPECT_TRUE(item<QRadioButton>(sheet, view, ids::k_landscape)->isChecked());
            // Accepting with the button that was already checked must not ask for a turn.
            sheet.accept();
        },
        &owner);
    EXPECT_TRUE(turned.empty());
    run(
        [](ui::PropertySheet& sheet) {
            item<QRadioButton>(sheet, view, ids::k_portrait)->click();
            sheet.accept();
        },
        &owner);
    // Exactly one request, and for portrait: `false` is the value of `landscape`.
    EXPECT_EQ(turned, std::vector<bool>{false});
}

TEST(LanguageNames, OtherNamesFollowInBracketsWhenTheyDiffer) {
    struct Case {
        const char* shown;
        const char* native;
        const char* english;
        const char* expected;
    };
    // The native name comes before the English one, and a name equal to one already present is
    // dropped. "Deutsch" shown for German therefore gets just "(German)", while "Allemand" differs
    // from both and gets the two.
    const Case cases[] = {
        {"English", "English", "English", "English"},
        {"German", "Deutsch", "German", "German (Deutsch)"},
        {"Deutsch", "Deutsch", "German", "Deutsch (German)"},
        {"Allemand", "Deutsch", "German", "Allemand (Deutsch / German)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compose_language_name(QString::fromUtf8(c.shown), QString::fromUtf8(c.native),
                                        QString::fromUtf8(c.english)),
                  QString::fromUtf8(c.expected));
    }
    EXPECT_FALSE(language_display_name(0x0407).isEmpty());
    // The shown name depends on the system's language, so only the native name is required, be it
    // in front or in brackets.
    EXPECT_TRUE(language_display_name(0x0407).contains(QStringLiteral("Deutsch")));
}

}  // namespace
}  // namespace tarvo::options
