// The shared dialog pieces: progress dialog, hyperlink texts, list-view
// helpers and scaled icons.

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "platform/resources/language.h"
#include "platform/resources/lookup.h"
#include "platform/resources/strings.h"
#include "ui/dialog.h"
#include "ui/icons.h"
#include "ui/link_static.h"
#include "ui/list_view.h"
#include "ui/progress_dialog.h"

namespace tarvo::ui {
namespace {

// Texts come from the built-in language modules, so the expected strings don't depend on an
// installed language. The progress dialog is shared state reached through progress_dialog(), so it
// is closed after each test, even one that stopped at a failed assertion.
class PiecesTest : public ::testing::Test {
  protected:
    PiecesTest() { platform::use_language_modules(platform::LanguageModules::builtin()); }
    ~PiecesTest() override { close_progress(); }
};

TEST_F(PiecesTest, ProgressShowsItsTextStepsAndCancels) {
    // Starts as true so that the clearing by open_progress shows.
    bool cancel = true;
    open_progress(nullptr, 2144, &cancel);
    Dialog* dialog = progress_dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(cancel) << "cleared when the dialog opens";
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->item_as<QLabel>(k_progress_text)->text(),
              QString::fromStdU16String(platform::load_string(2144)));
    auto* bar = dialog->item_as<QProgressBar>(k_progress_bar);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->maximum(), 100);
    step_progress(40);
    EXPECT_EQ(bar->value(), 40);
    // QProgressBar ignores a value above its maximum, so without a cap in step_progress the bar
    // would stay at 40.
    step_progress(140);
    EXPECT_EQ(bar->value(), 100);

    // Cancel sets the caller's flag through the pointer given at opening and hides the dialog. The
    // object must outlive the click, since it is still asked whether it is visible;
    // close_progress() is what makes progress_dialog() null.
    dialog->item_as<QPushButton>(k_command_cancel)->click();
    EXPECT_TRUE(cancel);
    EXPECT_FALSE(dialog->isVisible());
    close_progress();
    EXPECT_EQ(progress_dialog(), nullptr);
    step_progress(50);  // nothing open: nothing happens
}

TEST_F(PiecesTest, ProgressWithoutCancelFlagDisablesCancel) {
    open_progress(nullptr, 2144, nullptr);
    ASSERT_NE(progress_dialog(), nullptr);
    // With a null flag there is nowhere to report a cancel, so the button is disabled.
    EXPECT_FALSE(progress_dialog()->item(k_command_cancel)->isEnabled());
    // QDialog answers Escape by calling reject(), so calling it directly tests that path.
    progress_dialog()->reject();  // Escape does not end it either
    EXPECT_TRUE(progress_dialog()->isVisible());
    open_progress(nullptr, 2144, nullptr);  // only one at a time
    EXPECT_NE(progress_dialog(), nullptr);
}

TEST_F(PiecesTest, HyperlinkTexts) {
    struct Case {
        const char* text;
        bool link;
    };
    // The scheme is matched at the very start of the text, in upper or lower case, and needs its
    // colon: "ftp:host" passes without slashes, "mailto" alone does not. In "https" the s stands
    // where the colon should be.
    const Case cases[] = {
        {"http://www.openstreetmap.org", true},
        {"HTTP://EXAMPLE.ORG", true},
        {"ftp:host", true},
        {"MailTo:someone@example.org", true},
        {"https://example.org", false},
        {" http://x", false},
        {"mailto", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_hyperlink_text(QString::fromUtf8(c.text)), c.link) << c.text;
    }

    const auto* about = platform::find_dialog_template(100);
    ASSERT_TRUE(about);
    std::unique_ptr<Dialog> dialog = Dialog::create_from(*about, 100, nullptr, {});
    std::vector<QString> opened;
    link_static_handler(*dialog, [&opened](const QString& url) { opened.push_back(url); });
    int links = 0;
    for (std::size_t i = 0; i < dialog->item_count(); ++i) {
        auto* label = qobject_cast<QLabel*>(dialog->item_at(i));
        // An underlined font is how the test recognises the labels that were made into links.
        if (!label || !label->font().underline()) {
            continue;
        }
        ++links;
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        // The argument is deliberately wrong: the handler must receive the label's own text from
        // the template, which the comparison with expected proves.
        emit label->linkActivated(QStringLiteral("ignored"));
    }
    EXPECT_EQ(links, 1);
    std::vector<QString> expected;
    for (const auto& item : about->items) {
        if (is_hyperlink_text(QString::fromStdU16String(item.text))) {
            expected.push_back(QString::fromStdU16String(item.text));
        }
    }
    EXPECT_EQ(opened, expected);
}

TEST_F(PiecesTest, ListViewHelpers) {
    QTreeWidget list;
    list_insert_column(list, 0, 2015);
    list_insert_column(list, 1, 2017);
    // Inserting at 1 again pushes the column of 2017 to position 2.
    list_insert_column(list, 1, 2016);
    ASSERT_EQ(list.columnCount(), 3);
    EXPECT_EQ(list.headerItem()->text(0), QStringLiteral("Имя"));
    EXPECT_EQ(list.headerItem()->text(1), QStringLiteral("Карт"));
    EXPECT_EQ(list.headerItem()->text(2), QStringLiteral("Путь"));

    EXPECT_EQ(list_insert_item(list, 0, 7, u"Атлас %d", {2}), 0);
    // A position past the end appends, so 99 becomes row 1. The next insert at 0 moves both rows
    // down, leaving parameters 3, 7 and -5 in rows 0 to 2.
    EXPECT_EQ(list_insert_item(list, 99, -5, u"%s", {u"последний"}), 1);
    EXPECT_EQ(list_insert_item(list, 0, 3, u"первый", {}), 0);
    list_set_item_text(list, 1, 1, u"%d", {12});
    list_set_item_text(list, 1, 2, u"%s/%s", {u"/карты", u"Москва"});
    EXPECT_EQ(list_item_text(list, 1, 0), u"Атлас 2");
    EXPECT_EQ(list_item_text(list, 1, 1), u"12");
    EXPECT_EQ(list_item_text(list, 1, 2), u"/карты/Москва");
    // The size includes the terminating zero, so 4 leaves three characters.
    EXPECT_EQ(list_item_text(list, 1, 2, 4), u"/ка") << "cut to the caller's buffer";
    EXPECT_EQ(list_item_parameter(list, 0), 3);
    EXPECT_EQ(list_item_parameter(list, 2), -5);
    // A missing row gives nullopt, which can't be confused with a stored parameter, as negative
    // ones are allowed.
    EXPECT_EQ(list_item_parameter(list, 3), std::nullopt);

    const std::u16string long_text(300, u'я');
    list_insert_item(list, 3, 0, u"%s", {long_text});
    // The caller allows 1000 here, so the cut from 300 to 255 is the helpers' own limit.
    EXPECT_EQ(list_item_text(list, 3, 0, 1000).size(), 255u);

    list.setSelectionMode(QAbstractItemView::SingleSelection);
    list_select_item(list, 2);
    EXPECT_EQ(list_mark(list), 2);
    EXPECT_EQ(list_first_selected(list), 2);
    // NoUpdate moves the mark to row 0 and leaves row 2 selected. Otherwise the selection would
    // follow, and the next call would have no difference to repair.
    list.setCurrentItem(list.topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
    list_mark_first_selected(list);
    EXPECT_EQ(list_mark(list), 2);
    list_scroll_to_mark(list);

    list_size_columns(list);
    for (int column = 0; column < list.columnCount(); ++column) {
        EXPECT_GE(list.columnWidth(column), list.header()->sectionSizeHint(column)) << column;
    }
}

TEST_F(PiecesTest, ScaledIcons) {
    const QPixmap plain = load_app_icon(100);
    ASSERT_FALSE(plain.isNull());
    EXPECT_EQ(plain.size(), QSize(32, 32));
    EXPECT_EQ(load_scaled_icon(100, 1, 1).size(), QSize(32, 32));
    const QPixmap doubled = load_scaled_icon(100, 2, 2);
    EXPECT_EQ(doubled.size(), QSize(64, 64));
    // Stretched pixel by pixel: each source pixel becomes a 2 × 2 block.
    const QImage source = plain.toImage();
    const QImage stretched = doubled.toImage();
    // 21 / 2 = 10 and 33 / 2 = 16, so this pixel and (20, 32) are opposite corners of one block.
    // Smooth scaling could blend neighbours into them.
    EXPECT_EQ(stretched.pixel(21, 33), source.pixel(10, 16));
    EXPECT_EQ(stretched.pixel(20, 32), source.pixel(10, 16));
    // An unknown icon id gives a null pixmap, with no substitute image.
    EXPECT_TRUE(load_scaled_icon(4242, 2, 2).isNull());
    EXPECT_FALSE(load_app_bitmap(100).isNull());
}

}  // namespace
}  // namespace tarvo::ui
