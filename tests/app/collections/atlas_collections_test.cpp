// The atlas collections as a user works them: adding a folder indexes it and
// registers it, re-indexing records the new count, removing the open atlas
// asks first, Done opens the chosen atlas, and the list shows what the
// registry holds, "-" where a value is missing.

#include "app/collections/atlas_collections_dialog.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "app/atlas/atlas_open.h"
#include "app/collections/atlas_register.h"
#include "app/nav/dialog_driver.h"
#include "map/atlas/atlas_indexer.h"
#include "map/writer/map_writer.h"
#include "platform/registry.h"
#include "platform/resources/language.h"
#include "platform/text.h"
#include "support/temp_folder.h"
#include "ui/list_view.h"
#include "ui/messages/message_box.h"
#include "util/file_helpers.h"

namespace tarvo::collections {
namespace {

namespace ids = atlas_list;
using nav::test::DialogDriver;

// Writes a map with one polyline, which x shifts sideways. ASSERT_TRUE leaves only this function,
// so after a failed write the test is marked as failed but the caller carries on.
void write_map(const std::filesystem::path& folder, const std::string& name, std::int32_t x) {
    map::writer::MapInfo info;
    info.title = u"member";
    info.most_detailed_bits = 24;
    info.least_detailed_bits = 20;
    map::writer::MapWriter w(info);
    const std::uint32_t level = w.add_level(24);
    const std::uint32_t sub = w.add_subdivision(level);
    w.add_polyline(level, sub, 0x01, u"", {{x, 2000000}, {x + 100000, 2050000}});
    const map::writer::WriteResult written = w.write();
    ASSERT_TRUE(written.ok) << written.error;
    ASSERT_TRUE(map::writer::save_map_file((folder / name).string(), written.bytes));
}

// Runs the real dialog, register and indexer, with the surroundings replaced by links that record
// what they are asked. A test sets chosen, open_path and answer as the user's side, works the
// dialog through run, and then reads opened, closed, reindexed and said. The tests count rows
// exactly, so they rely on starting with an empty register.
class AtlasCollectionsTest : public ::testing::Test {
  protected:
    AtlasCollectionsTest() {
        platform::use_language_modules(platform::LanguageModules::builtin());
        // emplace_back makes a string of its own from the view, so the record stays valid after
        // the dialog is gone.
        links.open_atlas = [this](std::u16string_view folder) { opened.emplace_back(folder); };
        links.map.open_map_path = [this] { return open_path; };
        // Clearing open_path makes the links report no open map from here on, so closed rises once
        // for one map, however many actions follow.
        links.map.close_map = [this] {
            open_path.clear();
            ++closed;
        };
        // An empty chosen plays a user who backs out of the folder choice: false, with folder left
        // untouched.
        links.choose_folder = [this](QWidget*, std::u16string& folder) {
            if (chosen.empty()) {
                return false;
            }
            folder = chosen;
            return true;
        };
        // Counts the request and then does the real indexing, so counts in the list come from map
        // files on disk.
        links.reindex = [this](QWidget* owner, std::u16string_view folder) {
            ++reindexed;
            return atlas::reindex(owner, folder);
        };
        // The presenter captures this, so it must not stay installed longer than the fixture
        // lives; the destructor puts the previous one back.
        previous_ =
            messages::set_message_box_presenter([this](const messages::MessageBoxRequest& request) {
                said.push_back(platform::to_utf8(request.text));
                return answer;
            });
    }
    ~AtlasCollectionsTest() override { messages::set_message_box_presenter(previous_); }

    // A folder of the home with `maps` map files in it.
    std::u16string atlas_folder(const std::string& name, int maps) {
        const std::filesystem::path folder = home.path() / name;
        std::filesystem::create_directories(folder);
        for (int i = 0; i < maps; ++i) {
            // Each line is 100000 wide and the maps start 200000 apart, so they do not overlap: m0
            // ends at 1100000, m1 starts at 1200000.
            write_map(folder, "m" + std::to_string(i) + ".trv", 1000000 + 200000 * i);
        }
        return platform::from_utf8(folder.string());
    }

    static QTreeWidget& list(ui::Dialog& d) { return *d.item_as<QTreeWidget>(ids::k_list); }

    static std::vector<std::string> row(ui::Dialog& d, int item) {
        std::vector<std::string> out;
        for (int column = 0; column < 3; ++column) {
            out.push_back(platform::to_utf8(ui::list_item_text(list(d), item, column, 300)));
        }
        return out;
    }

    // True only when both buttons are enabled; false does not tell which of them is off.
    static bool buttons_enabled(ui::Dialog& d) {
        return d.item(ids::k_remove)->isEnabled() && d.item(ids::k_reindex)->isEnabled();
    }

    // Runs the dialog; `act` works it and must end it.
    void run(std::function<void(ui::Dialog&)> act) {
        // The step is handed over before the dialog opens, since control returns here only after
        // act has ended it. Without a dialog the checks inside act would never run and the test
        // would pass empty, which is why seen is asserted.
        DialogDriver driver;
        driver.when_open(std::move(act));
        show_atlas_collections(nullptr, links);
        ASSERT_TRUE(driver.seen);
        EXPECT_EQ(driver.template_id, ids::k_template);
    }

    // Gives nullopt both for a missing entry and for an entry without a count. A recorded 0 is a
    // value of its own.
    std::optional<std::uint32_t> registered_maps(std::u16string_view name) const {
        for (const RegisteredAtlas& e : read_register()) {
            if (e.name == name) {
                return e.maps;
            }
        }
        return std::nullopt;
    }

    // Declared first, so it exists before the other members and before the constructor's body, and
    // goes after them.
    const test::TempHome home;
    AtlasCollectionLinks links;
    std::vector<std::u16string> opened;
    std::u16string open_path;
    std::u16string chosen;
    int closed = 0;
    int reindexed = 0;
    std::vector<std::string> said;
    // What every message box returns: true agrees to the question, false refuses it. A test may
    // change it while the dialog is open.
    bool answer = true;

  private:
    messages::MessageBoxPresenter previous_;
};

TEST_F(AtlasCollectionsTest, ShowsTheRegisterWithDashesForMissingValues) {
    // The keys are written directly because register_atlas takes a folder and a count together and
    // so could not leave one of them out.
    const platform::RegistryKey key =
        platform::RegistryKey::create(platform::Hive::local_machine, k_collections_key);
    // The percent sign must come through as plain text, in the name as well as in the path.
    key.create_subkey(u"100% Region").set_string(u"Path", u"/maps/100% Region");
    key.create_subkey(u"Counted").set_dword(u"Maps", 4);
    run([&](ui::Dialog& d) {
        ASSERT_EQ(list(d).topLevelItemCount(), 2);
        EXPECT_EQ(row(d, 0), (std::vector<std::string>{"100% Region", "-", "/maps/100% Region"}));
        EXPECT_EQ(row(d, 1), (std::vector<std::string>{"Counted", "4", "-"}));
        // Nothing selected: the row buttons wait for a row.
        EXPECT_EQ(ui::list_first_selected(list(d)), -1);
        EXPECT_FALSE(buttons_enabled(d));
        ui::list_select_item(list(d), 1);
        EXPECT_TRUE(buttons_enabled(d));
        d.send_command(ui::k_command_cancel);
    });
    EXPECT_TRUE(opened.empty());
}

TEST_F(AtlasCollectionsTest, AddingAFolderIndexesAndRegistersIt) {
    chosen = atlas_folder("Region", 2);
    // This map lies outside the chosen folder, and it has to be closed all the same.
    open_path = u"/elsewhere/map.trv";
    run([&](ui::Dialog& d) {
        d.send_command(ids::k_add);
        ASSERT_EQ(list(d).topLevelItemCount(), 1);
        EXPECT_EQ(row(d, 0), (std::vector<std::string>{"Region", "2", platform::to_utf8(chosen)}));
        EXPECT_EQ(ui::list_first_selected(list(d)), 0);
        EXPECT_TRUE(buttons_enabled(d));

        // Again, with one map more: the same entry, the new count.
        write_map(std::filesystem::path(platform::to_utf8(chosen)), "m9.trv", 3000000);
        // chosen is unchanged, so the same folder is picked again: its two maps and the new one
        // make 3.
        d.send_command(ids::k_add);
        ASSERT_EQ(list(d).topLevelItemCount(), 1);
        EXPECT_EQ(row(d, 0)[1], "3");
        d.send_command(ui::k_command_cancel);
    });
    EXPECT_EQ(closed, 1);  // the open map goes before indexing
    EXPECT_TRUE(util::file_exists(atlas::index_path(chosen)));
    // Comparing the optional with a number also fails when the entry is missing.
    EXPECT_EQ(registered_maps(u"Region"), 3u);
    EXPECT_TRUE(opened.empty());
}

TEST_F(AtlasCollectionsTest, AFolderWithoutMapsIsNotRegistered) {
    // The folder is created but holds nothing, so there is nothing to index.
    chosen = atlas_folder("Empty", 0);
    run([&](ui::Dialog& d) {
        d.send_command(ids::k_add);
        EXPECT_EQ(list(d).topLevelItemCount(), 0);
        d.send_command(ui::k_command_cancel);
    });
    EXPECT_TRUE(read_register().empty());
    EXPECT_FALSE(util::file_exists(atlas::index_path(chosen)));
    ASSERT_FALSE(said.empty());
    // The last message has to name the folder; its wording and any earlier messages are left open.
    EXPECT_NE(said.back().find(platform::to_utf8(chosen)), std::string::npos) << said.back();
}

TEST_F(AtlasCollectionsTest, ReindexingRecordsTheNewCountEvenWhenItIsNone) {
    const std::u16string folder = atlas_folder("Region", 2);
    // Only the entry is made here, without an index, so the first re-indexing starts from bare map
    // files.
    ASSERT_TRUE(register_atlas(folder, 2));
    run([&](ui::Dialog& d) {
        ui::list_select_item(list(d), 0);
        write_map(std::filesystem::path(platform::to_utf8(folder)), "m5.trv", 3000000);
        d.send_command(ids::k_reindex);
        EXPECT_EQ(row(d, 0)[1], "3");
        // The selection has to survive the refresh, because the second re-indexing below works on
        // the selected row.
        EXPECT_EQ(ui::list_first_selected(list(d)), 0);

        // With the three maps gone the count falls to 0. Unlike adding an empty folder, this keeps
        // the entry, and the list shows "0" rather than the "-" of an unknown count.
        for (const char* name : {"m0.trv", "m1.trv", "m5.trv"}) {
            std::filesystem::remove(std::filesystem::path(platform::to_utf8(folder)) / name);
        }
        d.send_command(ids::k_reindex);
        EXPECT_EQ(row(d, 0)[1], "0");
        d.send_command(ui::k_command_cancel);
    });
    EXPECT_EQ(registered_maps(u"Region"), 0u);
}

TEST_F(AtlasCollectionsTest, RemovingTheOpenAtlasAsksFirst) {
    const std::u16string folder = atlas_folder("Region", 1);
    ASSERT_TRUE(register_atlas(folder, 1));
    ASSERT_TRUE(register_atlas(u"/maps/Other", 4));
    // The last check looks for the index file, so it has to exist beforehand. value_or(0) turns a
    // failed indexing into 0, which stops the test here.
    ASSERT_GT(atlas::index_atlas_folder(folder).value_or(0), 0);
    // An atlas counts as open when the open map is the index in its folder.
    open_path = atlas::index_path(folder);
    run([&](ui::Dialog& d) {
        // The open atlas's row comes up selected.
        ASSERT_EQ(ui::list_first_selected(list(d)), 0);
        EXPECT_TRUE(buttons_enabled(d));

        // A refusal must leave both the entry and the open map alone.
        answer = false;
        d.send_command(ids::k_remove);
        EXPECT_EQ(list(d).topLevelItemCount(), 2);
        EXPECT_EQ(closed, 0);

        answer = true;
        d.send_command(ids::k_remove);
        ASSERT_EQ(list(d).topLevelItemCount(), 1);
        EXPECT_EQ(row(d, 0)[0], "Other");
        d.send_command(ui::k_command_cancel);
    });
    // One question for each attempt, but a single close, since only the second attempt was agreed
    // to.
    EXPECT_EQ(said.size(), 2u);
    EXPECT_EQ(closed, 1);
    // Only the entry goes: the folder keeps its index.
    EXPECT_TRUE(util::file_exists(atlas::index_path(folder)));
}

TEST_F(AtlasCollectionsTest, RemovingAnotherAtlasAsksNothing) {
    ASSERT_TRUE(register_atlas(u"/maps/Other", 4));
    // The open map is the index of a different atlas, so the row to be removed is not the open
    // one.
    open_path = u"/maps/Region/Index.tidx";
    run([&](ui::Dialog& d) {
        ui::list_select_item(list(d), 0);
        d.send_command(ids::k_remove);
        EXPECT_EQ(list(d).topLevelItemCount(), 0);
        // Removing the last row leaves no selection, which disables the buttons again.
        EXPECT_FALSE(buttons_enabled(d));
        d.send_command(ui::k_command_cancel);
    });
    EXPECT_TRUE(said.empty());
    EXPECT_EQ(closed, 0);
}

// Three ways to open a row: OK, the list's activation notice and the Return key. opened is cleared
// in between, so each comparison sees the result of one way alone.
TEST_F(AtlasCollectionsTest, DoneAndADoubleTapOpenTheChosenAtlas) {
    ASSERT_TRUE(register_atlas(u"/maps/Region", 2));
    // Registered second, so it is row 1: rows follow the order of registration, not the alphabet.
    ASSERT_TRUE(register_atlas(u"/maps/Other", 4));
    run([&](ui::Dialog& d) {
        ui::list_select_item(list(d), 1);
        d.send_command(ui::k_command_ok);
    });
    EXPECT_EQ(opened, (std::vector<std::u16string>{u"/maps/Other"}));

    opened.clear();
    run([&](ui::Dialog& d) {
        ui::list_select_item(list(d), 0);
        // No OK or cancel follows: activation by itself has to open the atlas and end the dialog.
        d.send_command(ids::k_list, ui::ItemNotice::activated);
    });
    EXPECT_EQ(opened, (std::vector<std::u16string>{u"/maps/Region"}));

    opened.clear();
    run([&](ui::Dialog& d) {
        ui::list_select_item(list(d), 0);
        // The key press goes to the list widget itself, so this also covers the way from the key
        // to the activation, which the notice above skips.
        QTest::keyClick(&list(d), Qt::Key_Return);
    });
    EXPECT_EQ(opened, (std::vector<std::u16string>{u"/maps/Region"}));
}

TEST_F(AtlasCollectionsTest, DoneWithoutARowOrAFolderOpensNothing) {
    const platform::RegistryKey key =
        platform::RegistryKey::create(platform::Hive::local_machine, k_collections_key);
    // A count without a path gives a row that can be selected but has no folder behind it.
    key.create_subkey(u"Lost").set_dword(u"Maps", 2);
    // The first run presses OK with no row selected, the second with the row that lacks a folder.
    // Both must close without opening anything.
    run([&](ui::Dialog& d) { d.send_command(ui::k_command_ok); });
    run([&](ui::Dialog& d) {
        ui::list_select_item(list(d), 0);
        d.send_command(ids::k_reindex);  // "-" is no folder to index
        d.send_command(ui::k_command_ok);
    });
    EXPECT_TRUE(opened.empty());
    // The link counts every request, so 0 shows that the dialog stopped before asking for an
    // indexing.
    EXPECT_EQ(reindexed, 0);
}

}  // namespace
}  // namespace tarvo::collections
