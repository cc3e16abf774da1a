// The waypoint list as a user works it: rows, the buttons that need a
// selection, sorting by a header tap, deleting after the question, the
// properties from Enter, and going to or finding a waypoint.

#include "app/nav/waypoint_list.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "app/nav/dialog_driver.h"
#include "app/nav/waypoint_dialog.h"
#include "nav/temp_home.h"
#include "nav/test_units.h"
#include "platform/resources/language.h"
#include "platform/text.h"
#include "ui/list_view.h"
#include "ui/messages/message_box.h"

namespace tarvo::nav {
namespace {

namespace ids = waypoint_list;

// Drives the waypoint list dialog against a store in a temporary home folder. The fixture fills
// the store with three points and puts recorders in place of the links and the message box
// presenter. Each test hands its steps to run(), which arms the driver and then opens the list;
// the steps work the widgets and must bring the dialog to an end, as run() returns only with the
// list's answer. Afterwards the tests look at the recorded strings, or open a second store on the
// same file to see what was saved.
class WaypointListTest : public ::testing::Test {
  protected:
    WaypointListTest() : store(home.file16("Waypoints.bin")) {
        platform::use_language_modules(platform::LanguageModules::builtin());
        // Newest first: "a" (2 km), "c" (1 km), "b" (3 km) from the centre.
        store.createWaypoint(37.6f, 55.777f, 0, 0, u"b");
        // At this latitude a degree of longitude is about 62.7 km, so 0.016 degrees east of the
        // centre give the 1.00 km that the first test reads. The other two points differ from the
        // centre in latitude alone.
        store.createWaypoint(37.616f, 55.75f, 0, 0, u"c");
        store.createWaypoint(37.6f, 55.732f, 0, 0, u"a");
        // A fixed centre, handed back through the references, makes the distance column
        // independent of any map view.
        links.map_centre = [](float& longitude, float& latitude) {
            longitude = 37.6f;
            latitude = 55.75f;
        };
        links.go_to = [this](const Waypoint& w) { went_to = platform::to_utf8(w.name); };
        links.find_on_map = [this](const Waypoint& w) { found = platform::to_utf8(w.name); };
        // The presenter is global, so the one replaced is kept for the destructor. The lambda
        // reads `answer` at each question, which lets a test change its mind while the list is
        // open.
        previous_ =
            messages::set_message_box_presenter([this](const messages::MessageBoxRequest& request) {
                questions.push_back(platform::to_utf8(request.text));
                return answer;
            });
    }
    // Needed because the presenter set above captures `this` and would otherwise outlive the
    // fixture.
    ~WaypointListTest() override { messages::set_message_box_presenter(previous_); }

    static QTreeWidget& list(ui::Dialog& d) { return *d.item_as<QTreeWidget>(ids::k_list); }

    // Joins the first column from the top row down. With names of one letter the row order becomes
    // a short string, such as "acb".
    static std::string names(ui::Dialog& d) {
        std::string out;
        for (int i = 0; i < list(d).topLevelItemCount(); ++i) {
            out += platform::to_utf8(ui::list_item_text(list(d), i, 0));
        }
        return out;
    }

    static bool enabled(ui::Dialog& d, std::uint16_t id) { return d.item(id)->isEnabled(); }
    static void press(ui::Dialog& d, std::uint16_t id) { d.item_as<QPushButton>(id)->click(); }
    static void select(ui::Dialog& d, int row) { ui::list_select_item(list(d), row); }
    static void close(ui::Dialog& d) { d.done_button()->click(); }

    // Runs the list with `act` done in it; the list's answer.
    bool run(std::function<void(ui::Dialog&)> act) {
        // Has to come before showWaypointList(), which does not return until the dialog has ended.
        driver.when_open(std::move(act));
        const bool changed = showWaypointList(nullptr, store, links, units);
        // Without this check a list that never opened would pass, since none of the expectations
        // in `act` would have run.
        EXPECT_TRUE(driver.seen);
        return changed;
    }

    // Must stay declared above `store`: members are constructed in this order, and the store's
    // path comes from here.
    test::TempHome home;
    WaypointStore store;
    WaypointListLinks links;
    const Units units = test::units_with(DistanceUnit::metric);
    test::DialogDriver driver;
    std::vector<std::string> questions;
    bool answer = true;
    std::string went_to, found;

  private:
    messages::MessageBoxPresenter previous_;
};

TEST_F(WaypointListTest, RowsFillTheColumnsAndTheButtonsWaitForASelection) {
    const bool changed = run([](ui::Dialog& d) {
        EXPECT_EQ(list(d).columnCount(), 4);
        EXPECT_EQ(list(d).headerItem()->text(1).toStdString(), "Расстояние");
        EXPECT_EQ(names(d), "acb");
        // Row 1 is "c", the point 1 km east of the centre.
        EXPECT_EQ(ui::list_item_text(list(d), 1, 1), u"1.00 км");
        EXPECT_EQ(ui::list_item_text(list(d), 0, 3), u"-");
        for (const std::uint16_t id :
             {ids::k_properties, ids::k_delete, ids::k_find_on_map, ids::k_go_to}) {
            EXPECT_FALSE(enabled(d, id)) << id;
        }
        select(d, 2);
        EXPECT_TRUE(enabled(d, ids::k_properties));
        EXPECT_TRUE(enabled(d, ids::k_go_to));
        close(d);
    });
    EXPECT_FALSE(changed) << "looking changes nothing";
}

TEST_F(WaypointListTest, HeaderTapsSortByDistanceThenReverse) {
    run([](ui::Dialog& d) {
        QHeaderView* header = list(d).header();
        // Emitting the header's signal stands for the tap. The nearest comes first: c at 1 km, a
        // at 2 km, b at 3 km.
        header->sectionClicked(1);
        EXPECT_EQ(names(d), "cab");
        header->sectionClicked(1);
        EXPECT_EQ(names(d), "bac");
        header->sectionClicked(3);  // the date column sorts by name
        EXPECT_EQ(names(d), "abc");
        close(d);
    });
}

TEST_F(WaypointListTest, DeleteAsksFirstAndSavesTheStore) {
    answer = false;
    run([this](ui::Dialog& d) {
        select(d, 1);
        press(d, ids::k_delete);
        EXPECT_EQ(names(d), "acb") << "the answer No keeps it";
        answer = true;
        // Selected afresh for the second round; row 1 is still "c", as the refusal left the rows
        // alone.
        select(d, 1);
        press(d, ids::k_delete);
        EXPECT_EQ(names(d), "ab");
        EXPECT_FALSE(enabled(d, ids::k_delete)) << "nothing is selected now";
        close(d);
    });
    // The refused question counts too, so two rounds give two entries.
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0], "Вы действительно хотите удалить путевую точку 'c'?");
    // A second store on the same file sees only what was really written, not what the first one
    // holds in memory.
    WaypointStore reloaded(home.file16("Waypoints.bin"));
    ASSERT_EQ(reloaded.loadWaypoints(), WaypointStore::LoadResult::loaded);
    std::string left;
    for (const Waypoint& w : reloaded.waypoints()) {
        left += platform::to_utf8(w.name);
    }
    EXPECT_EQ(left, "ba");  // saved newest first, loaded back at the head
}

// A name of a hundred letters without a space: the other columns stay in the
// list and the delete question within the screen.
TEST_F(WaypointListTest, AVeryLongNameKeepsTheColumnsAndTheQuestionOnTheScreen) {
    const std::u16string long_name(100, u'Ж');
    // The newest point goes to the top, which is why row 0 is selected below.
    store.createWaypoint(37.6f, 55.75f, 0, 0, long_name);
    int dialog_width = 0;
    QFont font;
    run([&](ui::Dialog& d) {
        QTreeWidget& rows = list(d);
        EXPECT_LE(rows.columnWidth(0), rows.viewport()->width() / 2);
        // Width and font are copied out here because they are needed after the list has closed.
        dialog_width = d.width();
        font = d.font();
        select(d, 0);
        // Only the wording of the question matters here, so the point is kept.
        answer = false;
        press(d, ids::k_delete);
        close(d);
    });
    ASSERT_EQ(questions.size(), 1u);
    const QString question = QString::fromStdString(questions[0]);
    // Section 1 is the text between the first and second apostrophe, that is the name as the
    // question shows it.
    const QString shown = question.section(QLatin1Char('\''), 1, 1);
    // U+2026 is the ellipsis, the sign that the name was shortened.
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << questions[0];
    EXPECT_LE(QFontMetrics(font).horizontalAdvance(shown), dialog_width) << questions[0];
}

TEST_F(WaypointListTest, EnterOnARowOpensItsPropertiesAndTheListStaysOpen) {
    test::DialogDriver properties;
    const bool changed = run([&properties](ui::Dialog& d) {
        select(d, 0);
        // Armed before the key press: the properties open inside keyClick(), which comes back only
        // after they have closed.
        properties.when_open([](ui::Dialog& p) {
            p.item_as<QLineEdit>(waypoint_dialog::k_name)->setText(QStringLiteral("z"));
            p.item_as<QPushButton>(ui::k_command_ok)->click();
        });
        QTest::keyClick(&list(d), Qt::Key_Return);
        EXPECT_TRUE(properties.seen);
        EXPECT_EQ(properties.template_id, waypoint_dialog::k_template);
        EXPECT_TRUE(d.isVisible()) << "Enter did not also end the list";
        EXPECT_EQ(names(d), "zcb");
        EXPECT_EQ(ui::list_first_selected(list(d)), 0) << "the edited point stays selected";
        close(d);
    });
    EXPECT_TRUE(changed);
    WaypointStore reloaded(home.file16("Waypoints.bin"));
    ASSERT_EQ(reloaded.loadWaypoints(), WaypointStore::LoadResult::loaded);
    // The list order z, c, b was saved, and loading puts each point at the head, so "b" is now
    // first.
    EXPECT_EQ(reloaded.waypoints().begin()->name, u"b");  // file order reversed on load
}

TEST_F(WaypointListTest, GoToAndFindOnMapHandTheWaypointOnAndClose) {
    // The steps do not close the list, as the button itself ends it. The answer is true although
    // no point was edited.
    EXPECT_TRUE(run([](ui::Dialog& d) {
        select(d, 2);
        press(d, ids::k_go_to);
    }));
    EXPECT_EQ(went_to, "b");
    EXPECT_TRUE(run([](ui::Dialog& d) {
        select(d, 1);
        press(d, ids::k_find_on_map);
    }));
    EXPECT_EQ(found, "c");
}

}  // namespace
}  // namespace tarvo::nav
