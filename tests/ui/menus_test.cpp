/*
 * Builds menus and menu bars from resource templates and checks their texts, commands, fonts and
 * sizes. A command number is the key throughout: it finds an action or a bar button, and it is
 * what a dialog procedure or a callback receives when one is triggered. The chosen language
 * modules and the fonts for widget classes belong to the whole process, so the tests that change
 * them put them back.
 */
#include "ui/menus.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QToolButton>

#include "platform/resources/language.h"
#include "platform/resources/lookup.h"
#include "platform/text.h"
#include "ui/dialog_run.h"
#include "ui/dialog_screen.h"
#include "ui/menu_bar.h"

namespace tarvo::ui {
namespace {

class MenusTest : public ::testing::Test {
  protected:
    // Each test starts from the built-in modules, even if an earlier one stopped before restoring
    // them.
    MenusTest() { platform::use_language_modules(platform::LanguageModules::builtin()); }
};

TEST_F(MenusTest, MainMenuHasItsPopupsAndCommands) {
    std::unique_ptr<QMenu> menu = load_app_menu(100);
    ASSERT_TRUE(menu);
    ASSERT_NE(sub_menu(*menu, 0), nullptr);
    EXPECT_EQ(sub_menu(*menu, 0)->title(), QStringLiteral("Файл"));
    EXPECT_EQ(sub_menu(*menu, 1)->title(), QStringLiteral("Вид"));
    ASSERT_NE(sub_menu(*menu, 2), nullptr);
    // The main menu has popups at positions 0 to 2; a position past the end gives null.
    EXPECT_EQ(sub_menu(*menu, 3), nullptr);

    struct Case {
        std::uint16_t command;
        const char16_t* text;
    };
    const Case cases[] = {
        {40009, u"Выход"},         {57601, u"&Открыть карту..."},
        {40001, u"Увеличить\tUp"}, {40011, u"Сохранить точку...\tAction*"},
        {40010, u"Настройки"},
    };
    for (const Case& c : cases) {
        QAction* action = find_menu_command(*menu, c.command);
        ASSERT_NE(action, nullptr) << c.command;
        // The text is kept whole, with the & mark and the key name after the tab, so callers
        // looking for the plain caption must allow for both.
        EXPECT_EQ(action->text(), QString::fromUtf16(c.text));
        EXPECT_EQ(menu_command(action), c.command);
    }
    // An unknown command and an unknown menu number both give null, so callers have to test the
    // result.
    EXPECT_EQ(find_menu_command(*menu, 12345), nullptr);
    EXPECT_EQ(load_app_menu(999), nullptr);
}

// At 192 dpi a menu or a box in the default font is half the height of the
// dialogs and the menu bar around it.
TEST_F(MenusTest, PopupsAndMessageBoxesReadAtTheScaleOfTheDialogs) {
    // scale_popups changes fonts for the whole application, so both are saved here and set again
    // at the end.
    const QFont before_menu = QApplication::font("QMenu");
    const QFont before_box = QApplication::font("QMessageBox");
    for (const int scale : {1, 2}) {
        const DialogScreen screen{240 * scale, 320 * scale, scale, scale};
        scale_popups(screen);
        // The expected size is measured from the dialog font. QFontInfo reports the size really in
        // use, which may differ from the one asked for.
        const int pixels = QFontInfo(dialog_font({}, screen)).pixelSize();
        std::unique_ptr<QMenu> menu = load_app_menu(100);
        ASSERT_TRUE(menu);
        QMenu* file = sub_menu(*menu, 0);
        ASSERT_NE(file, nullptr);
        // Class fonts take hold when a widget is polished, before it shows.
        file->ensurePolished();
        EXPECT_EQ(QFontInfo(file->font()).pixelSize(), pixels) << scale;
        // This menu comes from no template, which shows that the font is tied to the widget class
        // and not set while a menu is built.
        QMenu context;
        context.ensurePolished();
        EXPECT_EQ(QFontInfo(context.font()).pixelSize(), pixels) << scale;
        QMessageBox box(QMessageBox::Question, QStringLiteral("ГИС Тарво"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No);
        box.ensurePolished();
        box.button(QMessageBox::Yes)->ensurePolished();
        EXPECT_EQ(QFontInfo(box.font()).pixelSize(), pixels) << scale;
        EXPECT_EQ(QFontInfo(box.button(QMessageBox::Yes)->font()).pixelSize(), pixels) << scale;
    }
    // The loop only compares sizes with each other; this fixed figure pins the actual size at
    // scale 2.
    EXPECT_EQ(QFontInfo(dialog_font({}, {480, 640, 2, 2})).pixelSize(), 21);
    QApplication::setFont(before_menu, "QMenu");
    QApplication::setFont(before_box, "QMessageBox");
}

// Every popup of every menu, on the smallest screen of each scale, fits it.
TEST_F(MenusTest, EveryPopupFitsTheScreenAtEitherScale) {
    const QFont before = QApplication::font("QMenu");
    for (const int scale : {1, 2}) {
        const DialogScreen screen{240 * scale, 320 * scale, scale, scale};
        scale_popups(screen);
        int checked = 0;
        for (const auto& [id, menu_template] : platform::builtin_resources().menus) {
            std::unique_ptr<QMenu> menu = build_menu(menu_template);
            // findChildren searches all levels, so nested popups are measured too. The top menu is
            // not among its own children.
            const QList<QMenu*> popups = menu->findChildren<QMenu*>();
            for (QMenu* popup : popups) {
                ++checked;
                // The size hint depends on the font, so the popup is polished before it is
                // measured.
                popup->ensurePolished();
                const QSize size = popup->sizeHint();
                EXPECT_LE(size.width(), screen.width)
                    << "menu " << id << " " << popup->title().toStdString() << " at " << scale;
                EXPECT_LE(size.height(), screen.height)
                    << "menu " << id << " " << popup->title().toStdString() << " at " << scale;
            }
        }
        // Without this count the test would also pass if no popup had been found.
        EXPECT_GT(checked, 5) << "the menus have their popups";
    }
    QApplication::setFont(before, "QMenu");
}

TEST_F(MenusTest, NestedPopupsAndSeparators) {
    std::unique_ptr<QMenu> menu = load_app_menu(101);
    ASSERT_TRUE(menu);
    QMenu* context = sub_menu(*menu, 0);
    ASSERT_TRUE(context);
    // Positions count every entry, separators included, so the popup after two items and a
    // separator is at 3, though it need not be the third popup.
    QMenu* route = sub_menu(*context, 3);  // after two items and a separator
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->title(), QStringLiteral("Маршрут"));
    EXPECT_EQ(menu_command(route->actions().at(1)), 40040);
    EXPECT_TRUE(context->actions().at(2)->isSeparator());
    EXPECT_NE(find_menu_command(*menu, 40039), nullptr);
}

TEST_F(MenusTest, DialogMenuBarShowsTheFilePopupAndSendsItsCommands) {
    // Declared before the dialog, so the list that the handler refers to outlives it.
    std::vector<std::uint16_t> commands;
    DialogProcedure procedure;
    procedure.command = [&commands](Dialog&, std::uint16_t id, ItemNotice) {
        commands.push_back(id);
        return true;
    };
    const auto* dialog_template = platform::find_dialog_template(103);
    ASSERT_TRUE(dialog_template);
    std::unique_ptr<Dialog> dialog =
        Dialog::create_from(*dialog_template, 103, nullptr, procedure, {240, 320, 1, 1});
    // The bar is added to a dialog that is already initialised, and the width is fitted once the
    // bar is there.
    init_dialog(*dialog, true, true, false);
    QMenu* menu = create_dialog_menu_bar(*dialog, 150, 0, 0);
    ASSERT_NE(menu, nullptr);
    fit_dialog_width(*dialog, 103);

    ASSERT_NE(dialog->menu_bar(), nullptr);
    QToolButton* file = dialog->menu_bar()->button(40030);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->text(), QStringLiteral("Файл"));
    // The button opens the very popup of the loaded menu, not a copy, so changes made through
    // either pointer show in both.
    ASSERT_EQ(file->menu(), sub_menu(*menu, 0));
    const QList<QAction*> actions = file->menu()->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Импорт..."));
    // Triggering the action runs the dialog's command handler, which records 40050.
    actions[1]->trigger();
    EXPECT_EQ(commands, std::vector<std::uint16_t>{40050});

    // The bar sits at the bottom and the items stay above it.
    dialog->show();
    const QRect bar = dialog->menu_bar()->geometry();
    // QRect::bottom() is the last row inside the rectangle, so a bar flush with the lower edge
    // ends at height - 1.
    EXPECT_EQ(bar.bottom(), dialog->height() - 1);
    // An item's own position is relative to its parent widget, so it is mapped to the dialog
    // before it is compared with the bar.
    const QPoint last_button = dialog->item(1189)->mapTo(dialog.get(), QPoint(0, 0));
    EXPECT_LT(last_button.y() + dialog->item(1189)->height(), bar.top());

    EXPECT_EQ(create_dialog_menu_bar(*dialog, 777, 0, 0), nullptr);
}

TEST_F(MenusTest, MainMenuBarImagesAndCheckButton) {
    std::vector<std::uint16_t> commands;
    std::unique_ptr<MenuBar> bar = MenuBar::create(
        100, 100, 5, {240, 320, 2, 2}, [&commands](std::uint16_t id) { commands.push_back(id); });
    ASSERT_TRUE(bar);
    QToolButton* zoom_in = bar->button(40001);
    ASSERT_NE(zoom_in, nullptr);
    EXPECT_FALSE(zoom_in->icon().isNull());
    EXPECT_EQ(zoom_in->iconSize(), QSize(32, 32));
    // Without a dialog, the bar hands the command number straight to the callback given to create.
    zoom_in->click();
    EXPECT_EQ(commands, std::vector<std::uint16_t>{40001});
    EXPECT_TRUE(bar->button(40052)->isCheckable());
    EXPECT_EQ(bar->button(400)->text(), QStringLiteral("Файл"));
    // Buttons that open a popup have numbers of their own: 400 carries the title of the popup at
    // position 0, and 402 opens the one at position 2.
    EXPECT_EQ(bar->button(402)->menu(), sub_menu(*bar->menu(), 2));
}

TEST_F(MenusTest, LanguageWithoutItsFileFallsBackToEnglishMenusAndBars) {
    // German is asked for, only the English file lies beside the program.
    platform::use_language_modules(
        platform::LanguageModules::choose(0x0407, platform::from_utf8(TARVO_PROGRAM_DIR)));
    std::unique_ptr<QMenu> menu = load_app_menu(100);
    ASSERT_TRUE(menu);
    // The built-in modules would say "Файл" here, so this word shows that the text came from the
    // English file.
    EXPECT_EQ(sub_menu(*menu, 0)->title(), QStringLiteral("File"));
    // The callback is left empty because no button is pressed in this test.
    std::unique_ptr<MenuBar> bar = MenuBar::create(150, 0, 0, {240, 320, 1, 1}, {});
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->button(40030)->text(), QStringLiteral("File"));
    // The choice of modules outlasts the test, so the built-in ones are put back.
    platform::use_language_modules(platform::LanguageModules::builtin());
}

}  // namespace
}  // namespace tarvo::ui
