/*
 * Builds a four-page property sheet from the built-in templates and checks its layout, its page
 * changes and how it ends. The page list carries an init procedure per page that logs its template
 * id, which shows which pages were set up and in what order. The sheet is then run with exec(),
 * with commands queued beforehand because that call blocks.
 */
#include "ui/property_sheet.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTimer>

#include "platform/resources/language.h"
#include "ui/dialog_run.h"

namespace tarvo::ui {
namespace {

const DialogScreen k_screen{240, 320, 1, 1};

// The init procedures keep the pointer, so the vector must outlive their use; the tests declare it
// before the sheet.
std::vector<PropertySheet::Page> options_pages(std::vector<std::uint32_t>* initialised) {
    std::vector<PropertySheet::Page> pages;
    for (const std::uint32_t id : {107u, 108u, 999u, 109u, 151u}) {
        PropertySheet::Page page;
        page.template_id = id;
        page.procedure.init = [initialised, id](Dialog& dialog) {
            init_dialog(dialog, true, true, false);
            fit_dialog_width(dialog, id);
            initialised->push_back(id);
        };
        pages.push_back(std::move(page));
    }
    return pages;
}

TEST(PropertySheet, PagesBehindBottomTabsSpanTheScreen) {
    platform::use_language_modules(platform::LanguageModules::builtin());
    std::vector<std::uint32_t> initialised;
    std::unique_ptr<PropertySheet> sheet = PropertySheet::create(
        nullptr, QStringLiteral("Настройки"), options_pages(&initialised), 7, k_screen);
    ASSERT_EQ(sheet->page_count(), 4) << "the missing template is left out";
    // Pages are initialised during create, in list order, not when first shown.
    EXPECT_EQ(initialised, (std::vector<std::uint32_t>{107, 108, 109, 151}));
    EXPECT_EQ(sheet->current_page(), 0) << "a stored page beyond the last starts on page 0";
    EXPECT_EQ(sheet->tabs()->tabPosition(), QTabWidget::South);
    EXPECT_EQ(sheet->tabs()->tabText(1), QStringLiteral("Карта"));
    EXPECT_EQ(sheet->size(), QSize(240, 320));

    Dialog* gps = sheet->page(0);
    ASSERT_TRUE(gps && gps->is_page());
    EXPECT_EQ(gps->client_width(), 240);
    const QRect button = gps->item(1214)->geometry();  // 4, 129 of 137
    // QRect::right() is the last column inside, hence the + 1: equal margins left and right mean
    // the button is still centred after widening.
    EXPECT_EQ(button.left(), 240 - (button.right() + 1));

    std::vector<int> activated;
    sheet->on_page_activated([&activated](int index) { activated.push_back(index); });
    sheet->set_current_page(2);
    EXPECT_EQ(activated, std::vector<int>{2});
}

TEST(PropertySheet, DoneEndsTheSheetAndAPageCannotEndItself) {
    platform::use_language_modules(platform::LanguageModules::builtin());
    std::vector<std::uint32_t> initialised;
    std::unique_ptr<PropertySheet> sheet = PropertySheet::create(
        nullptr, QStringLiteral("Настройки"), options_pages(&initialised), 1, k_screen);
    // A zero timer fires only once exec() runs its event loop.
    QTimer::singleShot(0, sheet.get(), [&sheet] {
        // OK from inside a page ends the sheet, not only the page.
        sheet->page(1)->send_command(k_command_ok);
    });
    EXPECT_EQ(sheet->exec(), 1);
    // The sheet itself is closed by now, so visibility is asked relative to the tabs: OK must not
    // have hidden the page.
    EXPECT_TRUE(sheet->page(1)->isVisibleTo(sheet->tabs()));
    QTimer::singleShot(0, sheet.get(), [&sheet] { sheet->reject(); });
    EXPECT_EQ(sheet->exec(), 2);
}

}  // namespace
}  // namespace tarvo::ui
