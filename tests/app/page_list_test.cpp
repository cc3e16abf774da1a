/*
 * Checks the order in which PageList calls its pages and its host, and which page number it leaves
 * in the settings. Fake pages and a fake host write into one shared journal, so a missing, extra
 * or reordered call on either side changes the compared string. The fixture lists four pages with
 * ids 0 to 3, equal to their positions, and only the first two can zoom. Tests store a page number
 * before restoring, and clear the journal when the restore calls are not under test.
 */
#include "app/page_list.h"

#include <gtest/gtest.h>

#include <string>

#include "settings/settings.h"
#include "support/temp_folder.h"

namespace tarvo::app {
namespace {

// Records what the list asks of its pages and its host, in order.
struct Journal {
    std::string text;
    void add(const std::string& s) { text += s + ";"; }
};

class TestPage : public ui::Pane {
  public:
    TestPage(Journal& j, int id, bool zoom) : journal_(j), id_(id), zoom_(zoom) {}
    void create() override { journal_.add("create " + std::to_string(id_)); }
    void destroy() override { journal_.add("destroy " + std::to_string(id_)); }
    int title_text_id() const override { return 2200 + id_; }
    void activate() override { journal_.add("activate " + std::to_string(id_)); }
    void deactivate() override { journal_.add("deactivate " + std::to_string(id_)); }
    void draw(platform::DrawContext&) override {}
    bool can_zoom() const override { return zoom_; }

  private:
    Journal& journal_;
    int id_;
    bool zoom_;
};

class TestHost : public PageHost {
  public:
    explicit TestHost(Journal& j) : journal_(j) {}
    void show_page_title(int id) override { journal_.add("title " + std::to_string(id)); }
    void check_page_item(std::size_t i) override { journal_.add("check " + std::to_string(i)); }
    void enable_zoom_items(bool on) override { journal_.add(on ? "zoom on" : "zoom off"); }
    void refresh_now() override { journal_.add("refresh"); }

  private:
    Journal& journal_;
};

class Pages : public ::testing::Test {
  protected:
    // Members are built before this body runs, so the temporary home exists when the settings
    // open; the destructor body closes them before that home goes.
    Pages() { settings::open_settings(); }
    ~Pages() override { settings::close_settings(); }

    // Declaration order matters: the pages and host keep references to the journal, and the list
    // takes pointers to the pages, so it comes last and is destroyed first.
    test::TempHome home;
    Journal journal;
    TestHost host{journal};
    TestPage map{journal, 0, true}, gauges{journal, 1, true}, compass{journal, 2, false},
        satellites{journal, 3, false};
    PageList list{{&map, &gauges, &compass, &satellites}, host};
};

TEST_F(Pages, StoredPagePastTheEndOpensTheLastPage) {
    settings::set_dword(u"Page", 7);
    list.create_pages();
    list.restore_current_page();
    EXPECT_EQ(list.current_index(), 3u);
    EXPECT_EQ(settings::get_dword(u"Page", 0), 3u);
    // Restoring has no earlier page to deactivate and, unlike a selection, asks for no refresh.
    EXPECT_EQ(journal.text,
              "create 0;create 1;create 2;create 3;activate 3;title 2203;check 3;zoom off;");
}

TEST_F(Pages, SelectingPagesWrapsAndGreysZoom) {
    list.restore_current_page();
    journal.text.clear();
    list.select_page(0);  // already current: nothing happens
    EXPECT_EQ(journal.text, "");
    list.previous_page();  // before 0 comes the last
    EXPECT_EQ(list.current_index(), 3u);
    list.next_page();  // after the last comes 0
    EXPECT_EQ(list.current_index(), 0u);
    list.select_page(99);
    EXPECT_EQ(list.current_index(), 3u);
    // The old page is deactivated before the new one is activated, and the refresh comes last,
    // once title, check mark and zoom items match.
    EXPECT_EQ(journal.text,
              "deactivate 0;activate 3;title 2203;check 3;zoom off;refresh;"
              "deactivate 3;activate 0;title 2200;check 0;zoom on;refresh;"
              "deactivate 0;activate 3;title 2203;check 3;zoom off;refresh;");
    EXPECT_EQ(settings::get_dword(u"Page", 0), 3u);
}

TEST_F(Pages, ShutdownDeactivatesTheCurrentPageThenDestroysAll) {
    settings::set_dword(u"Page", 1);
    list.restore_current_page();
    journal.text.clear();
    list.destroy_pages();
    EXPECT_EQ(journal.text, "deactivate 1;destroy 0;destroy 1;destroy 2;destroy 3;");
}

}  // namespace
}  // namespace tarvo::app
