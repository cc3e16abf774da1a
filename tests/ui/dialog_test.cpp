/*
 * Checks dialogs built from resource templates: which Qt widget an item becomes, how its style
 * bits act, how clicks and keys turn into notices and a result, and how a dialog is fitted to the
 * device screen. Most tests go through make(), which finds a template by id in the language
 * modules in use and hands it to Dialog::create_from; the styles test builds its template in
 * memory. The module choice is shared by the whole process, so the fixture sets it again for each
 * test. Where a test fits the width, it calls init_dialog first and fit_dialog_width after it.
 */
#include "ui/dialog.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "platform/resources/language.h"
#include "platform/resources/lookup.h"
#include "platform/text.h"
#include "ui/dialog_builder.h"
#include "ui/dialog_run.h"
#include "ui/navigation_title.h"
#include "ui/window_styles.h"

namespace tarvo::ui {
namespace {

namespace res = platform::resources;

// The second screen doubles both sides of the first and has 2, 2 in place of 1, 1 in its last two
// fields. Geometry tests that loop over both catch sizes that are right at one scale only.
const DialogScreen k_portrait{240, 320, 1, 1};
const DialogScreen k_portrait_hi{480, 640, 2, 2};
const DialogScreen k_landscape{320, 240, 1, 1};

// A missing template records a failure and gives null, because the gtest ASSERT macros cannot be
// used in a function that returns a value; callers can then stop with their own ASSERT_TRUE. The
// procedure is taken by value, so a test may pass the same one again or change it without touching
// a dialog made earlier.
std::unique_ptr<Dialog> make(std::uint32_t id, DialogProcedure procedure = {},
                             const DialogScreen& screen = k_portrait) {
    const res::DialogTemplate* found = platform::find_dialog_template(id);
    EXPECT_NE(found, nullptr) << id;
    return found ? Dialog::create_from(*found, id, nullptr, std::move(procedure), screen) : nullptr;
}

QString text_of(const char16_t* text) {
    return QString::fromUtf16(text);
}

class DialogTest : public ::testing::Test {
  protected:
    // gtest builds a new fixture for each test, so a test that chose other modules does not pass
    // them on to the next one here.
    DialogTest() { platform::use_language_modules(platform::LanguageModules::builtin()); }
};

TEST_F(DialogTest, BuilderMakesTheWidgetOfEachClassAndStyle) {
    // A case needs both the dialog and the item id, since ids repeat between dialogs: 1191 is a
    // button in 103 and a slider in 108, and 1003 is a label in 100 and an edit field in 104.
    struct Case {
        std::uint32_t dialog;
        std::uint16_t item;
        const char* qt_class;
        const char16_t* text;  // null: not checked
    };
    const Case cases[] = {
        {100, 1202, "QLabel", nullptr},
        {100, 1003, "QLabel", u"ГИС Тарво"},
        {100, 2, "QPushButton", u"Закрыть"},
        {102, 1, "QPushButton", u"Продолжить запуск программы"},
        {103, 1017, "QTreeWidget", nullptr},
        {103, 1191, "QPushButton", u"Найти на карте"},
        {104, 1003, "QLineEdit", nullptr},
        {104, 1013, "QComboBox", nullptr},
        {104, 1005, "QPlainTextEdit", nullptr},
        {105, 1008, "QTreeWidget", nullptr},
        {105, 1195, "QPlainTextEdit", nullptr},
        {108, 1102, "QCheckBox", u"Показывать местоположение на карте"},
        {108, 1191, "QSlider", nullptr},
        {110, 1197, "QProgressBar", nullptr},
        {151, 1212, "QGroupBox", nullptr},
        {151, 1210, "QRadioButton", u"Портретная"},
        {153, 1008, "QCheckBox",
         u"Записывать данные, полученные от GPS-приемника, в \\gps_log.txt"},
        {153, 1011, "QCheckBox", u"Записывать трек в папку GPS Tracks and Waypoints\\Tracks"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Dialog> dialog = make(c.dialog);
        ASSERT_TRUE(dialog);
        QWidget* widget = dialog->item(c.item);
        ASSERT_NE(widget, nullptr) << c.dialog << "/" << c.item;
        // inherits() also accepts classes derived from the named one, so the builder is free to
        // use its own subclass of a Qt widget.
        EXPECT_TRUE(widget->inherits(c.qt_class))
            << c.dialog << "/" << c.item << " is " << widget->metaObject()->className();
        if (c.text) {
            const auto* label = qobject_cast<QLabel*>(widget);
            const auto* button = qobject_cast<QAbstractButton*>(widget);
            // Text is read from labels and buttons only. Another kind of widget gives an empty
            // string here, so a case for one must leave its text null.
            const QString shown = label ? label->text() : button ? button->text() : QString();
            EXPECT_EQ(shown, text_of(c.text)) << c.dialog << "/" << c.item;
        }
    }
}

TEST_F(DialogTest, EveryTemplateItemHasItsWidgetAndText) {
    for (const auto& [id, dialog_template] : platform::builtin_resources().dialogs) {
        std::unique_ptr<Dialog> dialog = make(id);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->caption(), QString::fromStdU16String(dialog_template.caption));
        // The loop below pairs widgets with template items by position, so the counts must agree
        // before the first item_at().
        ASSERT_EQ(dialog->item_count(), dialog_template.items.size()) << id;
        for (std::size_t i = 0; i < dialog_template.items.size(); ++i) {
            const res::DialogItem& item = dialog_template.items[i];
            QWidget* widget = dialog->item_at(i);
            EXPECT_EQ(widget->parentWidget(), dialog->client());
            EXPECT_EQ(item_window_class(widget), QString::fromStdU16String(item.window_class));
            // Items without an id can be reached by position only. For the others the lookup must
            // give this very widget, so the check also fails if two items of one template share an
            // id.
            if (item.id != res::k_no_item_id) {
                EXPECT_EQ(dialog->item(item.id), widget) << id << "/" << item.id;
            }
            const QString text = QString::fromStdU16String(item.text);
            if (const auto* button = qobject_cast<QAbstractButton*>(widget)) {
                EXPECT_EQ(button->text(), text) << id << "/" << i;
            } else if (const auto* group = qobject_cast<QGroupBox*>(widget)) {
                EXPECT_EQ(group->title(), text) << id << "/" << i;
            } else if (const auto* label = qobject_cast<QLabel*>(widget)) {
                // The kind of a static control is a number held in the bits under ss_kind_mask,
                // not a set of flags, so it is masked and compared as a whole. The text of an icon
                // item is not expected on its label.
                if ((item.style & style::ss_kind_mask) != style::ss_icon) {
                    EXPECT_EQ(label->text(), text) << id << "/" << i;
                }
            }
        }
    }
}

// The default rectangle leaves equal margins in a dialog 137 units wide: 4 on the left, and 137 -
// (4 + 129) = 4 on the right. Items that keep it lie on top of one another, which does not matter
// to the styles test, as it reads states and not positions.
res::DialogItem item(std::u16string window_class, std::u16string text, std::uint16_t id,
                     std::uint32_t item_style, res::DialogRect rect = {4, 4, 129, 12}) {
    res::DialogItem made;
    made.window_class = std::move(window_class);
    made.text = std::move(text);
    made.id = id;
    made.style = item_style;
    made.rect = rect;
    return made;
}

// Includes ws_visible, which is why item 14 below, the one that must start hidden, spells out the
// bare 0x40000000 instead.
constexpr std::uint32_t k_child = 0x40000000 | style::ws_visible;

// The order of the items is part of the test: ws_group on 20 and on 22 cuts the run of radio
// buttons into the pairs 20, 21 and 22, 23. An item put between them, or a ws_group moved, changes
// what the group checks mean.
res::DialogTemplate styles_template() {
    res::DialogTemplate dialog;
    dialog.rect = {0, 0, 137, 160};
    dialog.caption = u"Styles";
    dialog.items = {
        item(u"EDIT", u"secret", 10, k_child | style::es_password),
        item(u"EDIT", u"", 11, k_child | style::es_number | style::es_right),
        item(u"EDIT", u"fixed", 12, k_child | style::es_readonly),
        item(u"STATIC", u"right", 13, k_child | style::ss_right),
        item(u"STATIC", u"hidden", 14, 0x40000000),
        item(u"BUTTON", u"off", 15, k_child | style::ws_disabled),
        item(u"BUTTON", u"A1", 20, k_child | style::bs_auto_radio_button | style::ws_group),
        item(u"BUTTON", u"A2", 21, k_child | style::bs_auto_radio_button),
        item(u"BUTTON", u"B1", 22, k_child | style::bs_auto_radio_button | style::ws_group),
        item(u"BUTTON", u"B2", 23, k_child | style::bs_auto_radio_button),
        item(u"COMBOBOX", u"", 24, k_child | 0x02),
        item(u"Unknown", u"", 25, k_child),
        item(u"STATIC", u"<b>not bold</b>", 26, k_child),
    };
    return dialog;
}

TEST_F(DialogTest, StylesThatMatterAreHonoured) {
    // The template is a temporary that is gone after this statement, so a dialog that kept a
    // reference to it would be left dangling for the rest of the test.
    std::unique_ptr<Dialog> dialog = Dialog::create_from(styles_template(), 0, nullptr, {});
    auto* password = dialog->item_as<QLineEdit>(10);
    ASSERT_TRUE(password);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(password->text(), QStringLiteral("secret"));

    auto* number = dialog->item_as<QLineEdit>(11);
    ASSERT_TRUE(number && number->validator());
    int position = 0;
    // validate() takes its text and position by non-const reference, hence the named variables.
    // Letters must be Invalid and not merely Intermediate, because a line edit still lets the user
    // type Intermediate text.
    QString digits = QStringLiteral("123");
    QString letters = QStringLiteral("12a");
    EXPECT_EQ(number->validator()->validate(digits, position), QValidator::Acceptable);
    EXPECT_EQ(number->validator()->validate(letters, position), QValidator::Invalid);
    // Alignment also holds vertical flags, so the horizontal one is tested as a bit and not by
    // equality.
    EXPECT_TRUE(number->alignment() & Qt::AlignRight);

    EXPECT_TRUE(dialog->item_as<QLineEdit>(12)->isReadOnly());
    EXPECT_TRUE(dialog->item_as<QLabel>(13)->alignment() & Qt::AlignRight);
    // The dialog has not been shown, so isVisible() would be false for every item. isVisibleTo()
    // asks whether the item would appear along with the dialog; item 13 is the counterpart that
    // must.
    EXPECT_FALSE(dialog->item(14)->isVisibleTo(dialog.get()));
    EXPECT_TRUE(dialog->item(13)->isVisibleTo(dialog.get()));
    EXPECT_FALSE(dialog->item(15)->isEnabled());
    // Item 24 has 0x02 in its style, which must give a combo box that accepts typed text.
    EXPECT_TRUE(dialog->item_as<QComboBox>(24)->isEditable());
    // A window class that matches no known control must still yield a widget, so that looking the
    // item up does not give null.
    EXPECT_NE(dialog->item(25), nullptr);
    // Texts are shown as they are, never read as markup.
    EXPECT_EQ(dialog->item_as<QLabel>(26)->textFormat(), Qt::PlainText);

    // Each WS_GROUP starts a group of its own.
    auto* a1 = dialog->item_as<QRadioButton>(20);
    auto* a2 = dialog->item_as<QRadioButton>(21);
    auto* b1 = dialog->item_as<QRadioButton>(22);
    ASSERT_TRUE(a1 && a2 && b1);
    EXPECT_EQ(a1->group(), a2->group());
    EXPECT_NE(a1->group(), b1->group());
    // Checking A1 and then B1 must leave both on, as they are in different groups; A2 then turns
    // off A1 alone.
    a1->click();
    b1->click();
    EXPECT_TRUE(a1->isChecked());
    EXPECT_TRUE(b1->isChecked());
    a2->click();
    EXPECT_FALSE(a1->isChecked());
    EXPECT_TRUE(b1->isChecked());
}

TEST_F(DialogTest, CommandsReachTheProcedureAndOkAndCancelEndTheDialog) {
    std::vector<std::pair<std::uint16_t, ItemNotice>> seen;
    DialogProcedure procedure;
    // The return value tells whether the procedure dealt with the command. True for 1188 leaves
    // the dialog running with result 0; false for OK and Cancel lets the dialog end itself with 1
    // or 2. The lambda refers to seen, which therefore has to be declared before the dialog and
    // outlive it.
    procedure.command = [&seen](Dialog&, std::uint16_t id, ItemNotice notice) {
        seen.emplace_back(id, notice);
        return id == 1188;  // handles Properties only
    };
    std::unique_ptr<Dialog> dialog = make(103, procedure);
    dialog->item_as<QPushButton>(1188)->click();
    EXPECT_EQ(dialog->result(), 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_pair(std::uint16_t{1188}, ItemNotice::clicked));

    // With these arguments the dialog must offer its done button, whose click counts as OK: the
    // procedure hears k_command_ok, and as it returns false the dialog closes.
    init_dialog(*dialog, true, true, false);
    dialog->show();
    ASSERT_TRUE(dialog->done_button()->isVisibleTo(dialog.get()));
    dialog->done_button()->click();
    EXPECT_EQ(seen.back().first, k_command_ok);
    EXPECT_EQ(dialog->result(), 1);
    EXPECT_FALSE(dialog->isVisible());

    // The same object is shown again after it has ended, so the second ending must replace the old
    // result 1 with 2.
    dialog->show();
    dialog->reject();  // Escape
    EXPECT_EQ(seen.back().first, k_command_cancel);
    EXPECT_EQ(dialog->result(), 2);
}

TEST_F(DialogTest, OnlyAFreshEnterPressesTheDefaultButton) {
    std::unique_ptr<Dialog> dialog = make(102, {});
    dialog->show();
    QWidget* ok = dialog->item(k_command_ok);
    ASSERT_NE(ok, nullptr);
    ok->setFocus();
    // Enter still held from before the dialog opened: its repeats do nothing.
    QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    // The events are sent straight to the button and handled before sendEvent() returns, so the
    // result does not depend on the window being active and can be checked at once.
    QApplication::sendEvent(ok, &repeated);
    EXPECT_TRUE(dialog->isVisible());
    // A repeat left unmarked: a release and a press with one time stamp.
    for (const QEvent::Type type : {QEvent::KeyRelease, QEvent::KeyPress}) {
        QKeyEvent unmarked(type, Qt::Key_Return, Qt::NoModifier);
        // Release and press both carry 5000, a gap of 0 ms, which marks the press as a repeat. The
        // fresh press below has 5140, 140 ms after that release, and so counts.
        unmarked.setTimestamp(5000);
        QApplication::sendEvent(ok, &unmarked);
    }
    EXPECT_TRUE(dialog->isVisible());
    QKeyEvent fresh(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    fresh.setTimestamp(5140);
    QApplication::sendEvent(ok, &fresh);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), 1);
}

TEST_F(DialogTest, EditChangesAndListSelectionsAreNotices) {
    std::vector<std::pair<std::uint16_t, ItemNotice>> seen;
    DialogProcedure procedure;
    procedure.command = [&seen](Dialog&, std::uint16_t id, ItemNotice notice) {
        seen.emplace_back(id, notice);
        return false;
    };
    std::unique_ptr<Dialog> dialog = make(104, procedure);
    // Unlike the slider below, an edit field gives a notice even when the program sets its text.
    dialog->item_as<QLineEdit>(1003)->setText(QStringLiteral("Дом"));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), std::make_pair(std::uint16_t{1003}, ItemNotice::changed));

    // A trackbar tells of the user's moves only, once the position has changed.
    seen.clear();
    std::unique_ptr<Dialog> map_page = make(108, procedure);
    auto* detail = map_page->item_as<QSlider>(1191);
    ASSERT_TRUE(detail);
    detail->setRange(-2, 2);
    detail->setValue(0);
    // A notice might be queued instead of sent at once, so pending events are run before checking
    // that none came.
    QCoreApplication::processEvents();
    EXPECT_TRUE(seen.empty());
    // Lies outside the range -2 to 2, so a notice that never comes cannot be taken for a position.
    int position_seen = -100;
    // The first dialog holds its own copy of the old procedure, so the new command takes effect
    // only in the dialog made below. The lambda captures detail by reference and so reads the
    // second slider once detail points at it.
    procedure.command = [&](Dialog&, std::uint16_t id, ItemNotice notice) {
        if (id == 1191 && notice == ItemNotice::changed) {
            position_seen = detail->value();
        }
        return false;
    };
    map_page = make(108, procedure);
    detail = map_page->item_as<QSlider>(1191);
    detail->setRange(-2, 2);
    // triggerAction() moves the slider as a user's step would. Qt emits actionTriggered before
    // value() changes, so a notice sent directly from that signal would still read 0; seeing 1
    // shows that it comes after the move.
    detail->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCoreApplication::processEvents();
    EXPECT_EQ(position_seen, 1);
}

TEST_F(DialogTest, FullScreenFillsTheScreenAndFittingStretchesEqualMargins) {
    for (const DialogScreen& screen : {k_portrait, k_portrait_hi}) {
        std::unique_ptr<Dialog> dialog = make(104, {}, screen);
        init_dialog(*dialog, true, true, false);
        fit_dialog_width(*dialog, 104);
        EXPECT_EQ(dialog->size(), QSize(screen.width, screen.height));
        EXPECT_EQ(dialog->client_width(), screen.width);

        const QRect description = dialog->item(1005)->geometry();  // 4, 129 of 137
        // QRect::right() is the last pixel inside, so the edge is right() + 1. On the 240 screen a
        // left margin of 7 would need right() to be 232, as 240 - 233 = 7.
        EXPECT_EQ(description.left(), screen.width - (description.right() + 1));
        // Equal margins alone would also hold for an item that was only centred. Reaching past 216
        // of 240, or 432 of 480, shows that it was widened.
        EXPECT_GT(description.right() + 1, screen.width * 9 / 10);

        const QRect mapped = [&] {
            const PixelRect rect = map_dialog_rect({71, 138, 62, 14}, dialog->base_units());
            return QRect(rect.left, rect.top, rect.width, rect.height);
        }();
        // This button has 71 units on its left and 137 - 133 = 4 on its right. The margins differ,
        // so fitting must leave it where plain mapping of its units puts it.
        EXPECT_EQ(dialog->item(2)->geometry(), mapped) << "x = 71, cx = 62 keeps its place";
        // Everything fits on the screen without scrolling.
        EXPECT_LE(dialog->item(2)->geometry().bottom(), screen.height - title_bar_height(screen));
    }
}

TEST_F(DialogTest, IconStaysCentredAndFrameGoesBelow) {
    for (const DialogScreen& screen : {k_portrait, k_portrait_hi, k_landscape}) {
        std::unique_ptr<Dialog> dialog = make(100, {}, screen);
        init_dialog(*dialog, true, true, false);
        fit_dialog_width(*dialog, 100);
        const int width = dialog->client_width();
        if (screen.landscape()) {
            EXPECT_LT(width, screen.width) << "room for the vertical scroll bar";
        }
        const QRect icon = dialog->item(1202)->geometry();
        // One pixel of difference is allowed because an odd remainder cannot be halved: 207 free
        // pixels split into 103 and 104.
        EXPECT_LE(std::abs(icon.left() - (width - icon.right() - 1)), 1) << screen.width;
        // The frame (the fifth item, without an id) is now the lowest child.
        QWidget* frame = dialog->item_at(4);
        // Qt paints children() from first to last, so the first entry lies beneath its siblings
        // and cannot cover them.
        EXPECT_EQ(dialog->client()->children().front(), frame);
    }
}

TEST_F(DialogTest, RunDialogSetsAndRestoresTheNavigationTitle) {
    QWidget main_window;
    main_window.resize(240, 320);
    set_navigation_shell(&main_window, [] { return QStringLiteral("Карта"); });
    QString title_while_open;
    DialogProcedure procedure;
    procedure.init = [&title_while_open](Dialog& dialog) {
        init_dialog(dialog, true, true, false);
        fit_dialog_width(dialog, 143);
        title_while_open = navigation_title();
        // The click is queued because init runs before the dialog's event loop; it arrives once
        // run_dialog() is waiting. Giving the dialog as context drops the call if the dialog is
        // destroyed first.
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.done_button()->click(); });
    };
    EXPECT_EQ(run_dialog(143, &main_window, procedure), 1);
    EXPECT_EQ(title_while_open, QStringLiteral("О карте"));
    EXPECT_EQ(navigation_title(), QStringLiteral("Карта"));
    EXPECT_EQ(run_dialog(999, &main_window, {}), -1) << "a missing template does not appear";
    // main_window lives on this function's stack, so the shell has to let go of it before the test
    // returns.
    set_navigation_shell(nullptr, {});
}

TEST_F(DialogTest, EnterPressesTheDefaultButton) {
    std::vector<std::uint16_t> seen;
    DialogProcedure procedure;
    procedure.command = [&seen](Dialog&, std::uint16_t id, ItemNotice) {
        seen.push_back(id);
        return false;
    };
    std::unique_ptr<Dialog> dialog = make(104, procedure);
    init_dialog(*dialog, true, true, false);
    dialog->show();
    dialog->item(1003)->setFocus();
    QTest::keyClick(dialog->item(1003), Qt::Key_Return);
    // Comparing the whole list shows that Enter in the field gives exactly one command, OK, and no
    // notice from the field itself.
    EXPECT_EQ(seen, std::vector<std::uint16_t>{k_command_ok});
    EXPECT_EQ(dialog->result(), 1);
}

TEST_F(DialogTest, OwnerMayGoFirst) {
    auto owner = std::make_unique<QWidget>();
    owner->resize(240, 320);
    owner->show();
    std::unique_ptr<Dialog> dialog = create_dialog(104, owner.get(), {});
    ASSERT_TRUE(dialog);
    dialog->show();
    // Were the dialog a Qt child of the owner, deleting the owner would delete it too, and the
    // unique_ptr would then free it a second time. Destroying the owner first, below, exercises
    // that order.
    EXPECT_EQ(dialog->parentWidget(), nullptr) << "the holder owns the dialog";
    owner.reset();
    dialog.reset();
}

TEST_F(DialogTest, EnglishTemplatesWhenEnglishIsChosen) {
    platform::use_language_modules(platform::LanguageModules::choose(
        platform::k_english_language, platform::from_utf8(TARVO_PROGRAM_DIR)));
    std::unique_ptr<Dialog> dialog = make(103);
    EXPECT_EQ(dialog->caption(), QStringLiteral("Waypoints"));
    // The fixture resets the modules for its own tests only; putting them back here also covers
    // other tests in the same process.
    platform::use_language_modules(platform::LanguageModules::builtin());
}

}  // namespace
}  // namespace tarvo::ui
