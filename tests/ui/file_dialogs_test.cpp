/*
 * Drives the open and save choosers as a user would and checks what comes back. Each test stores a
 * type index in the settings, queues a lambda that will work the dialog, and then calls
 * choose_open_file or choose_save_file, which holds the test until the dialog closes. The lambda
 * must be queued before that call, because it runs inside the dialog's own event loop. Afterwards
 * the test compares the result, the file name and the stored index.
 */
#include "ui/file_dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "platform/resources/language.h"
#include "platform/user_messages.h"
#include "settings/settings.h"
#include "support/temp_folder.h"
#include "ui/file_chooser.h"

namespace tarvo::ui {
namespace {

// The order of the rows gives the remembered index. With AllFormatsEntry::yes, index 0 is all
// formats, 1 is trv and 2 is gdb; with AllFormatsEntry::no, trv is 0 and gdb is 1.
const FileFormatInfo k_formats[] = {
    {2273, u"*.trv", u"trv", false},
    {2144, u"*.gdb", u"gdb", false},
};

// Works the dialog once it is up, then lets it go on.
void when_dialog_opens(std::function<void(FileChooser&)> work) {
    // A zero timer fires once an event loop runs, which here is the modal loop of the chooser. The
    // work is copied into the lambda because this function has returned by then.
    QTimer::singleShot(0, [work] {
        auto* dialog = dynamic_cast<FileChooser*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no file dialog";
            return;
        }
        work(*dialog);
    });
}

// Picks another type as a user does, through the type list.
void pick_type(FileChooser& dialog, int index) {
    // Keys move the list one entry at a time, so the dialog gets the signals of real user input.
    // From index 1, asking for 2 sends one Down, and asking for 0 after that sends two Ups. The
    // index must exist in the list, or the loop would not reach it.
    QComboBox* types = dialog.type_list();
    ASSERT_NE(types, nullptr);
    while (types->currentIndex() < index) {
        QTest::keyClick(types, Qt::Key_Down);
    }
    while (types->currentIndex() > index) {
        QTest::keyClick(types, Qt::Key_Up);
    }
}

void type_name(FileChooser& dialog, const QString& name) {
    QLineEdit* edit = dialog.name_edit();
    // A failed ASSERT leaves this helper alone; the lambda that called it carries on.
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
}

// A chooser that did not close fails the test rather than hanging it.
void leave_if_still_open(FileChooser& dialog) {
    if (dialog.isVisible()) {
        ADD_FAILURE() << "the chooser did not close";
        // The qualified call goes straight to QDialog and passes by any override in the chooser.
        // It ends the modal loop, so the waiting choose call can return.
        dialog.QDialog::reject();
    }
}

// Only the folder comes from the dialog and the name is fixed, so the result also depends on the
// dialog having opened in the right folder.
std::u16string file_name_of(const FileChooser& dialog) {
    return (dialog.folder() + QStringLiteral("/city.trv")).toStdU16String();
}

class FileDialogsTest : public ::testing::Test {
  protected:
    // The home member is built before this body runs and destroyed after the destructor body. The
    // settings are therefore opened and closed while the temporary home exists.
    FileDialogsTest() {
        platform::use_language_modules(platform::LanguageModules::builtin());
        settings::open_settings();
    }
    ~FileDialogsTest() override { settings::close_settings(); }

    QString folder() const { return QString::fromStdString(home.path().string()); }

    test::TempHome home;
};

TEST_F(FileDialogsTest, OpenStartsOnTheRememberedTypeAndRemembersTheChoice) {
    const FileFilterList filters(k_formats, AllFormatsEntry::yes);
    const QStringList names = qt_name_filters(filters);
    ASSERT_EQ(names.size(), 3);
    // The name filters for Qt part the patterns with a space, where FileFilterList itself uses
    // semicolons.
    EXPECT_TRUE(names[0].endsWith(QStringLiteral("(*.trv *.gdb)"))) << names[0].toStdString();

    // An empty file is enough: it has to exist so that the view has an item to select.
    QFile map(folder() + QStringLiteral("/city.trv"));
    ASSERT_TRUE(map.open(QIODevice::WriteOnly));
    map.close();
    settings::set_dword(u"MapFormat", 1);

    QString started_filter;
    QString started_suffix;
    QString suffix_for_all;
    QString selected;
    when_dialog_opens([&](FileChooser& dialog) {
        // These three values are read before anything is touched, so they show the state the
        // dialog opened in.
        started_filter = dialog.type_list()->currentText();
        started_suffix = dialog.default_suffix();
        selected = dialog.model()->filePath(dialog.view()->currentIndex());
        // The detour over gdb means the move to all formats has an extension to clear.
        pick_type(dialog, 2);
        pick_type(dialog, 0);
        suffix_for_all = dialog.default_suffix();
        dialog.start_at(QString::fromStdU16String(file_name_of(dialog)));
        // The slot is called by name through the meta-object, which works whatever its access. In
        // the same thread it runs at once, so the visibility check below sees its effect.
        QMetaObject::invokeMethod(&dialog, "accept");
        leave_if_still_open(dialog);
    });
    std::u16string file_name = (folder() + QStringLiteral("/city.trv")).toStdU16String();
    EXPECT_TRUE(choose_open_file(nullptr, u"MapFormat", filters, file_name));
    EXPECT_EQ(started_filter, names[1]);
    EXPECT_EQ(started_suffix, QStringLiteral("trv"));
    EXPECT_EQ(selected, folder() + QStringLiteral("/city.trv")) << "the start name is selected";
    EXPECT_EQ(suffix_for_all, QString()) << "all formats clears the extension";
    EXPECT_EQ(QString::fromStdU16String(file_name), folder() + QStringLiteral("/city.trv"));
    // 9 is no index in this list, so it cannot pass for the remembered choice of 0.
    EXPECT_EQ(settings::get_dword(u"MapFormat", 9), 0u);
}

TEST_F(FileDialogsTest, CancelLeavesTheRememberedTypeAlone) {
    const FileFilterList filters(k_formats, AllFormatsEntry::yes);
    // Index 2 is gdb. The lambda moves to index 0 before cancelling, so a 2 read back at the end
    // shows that the move was not stored.
    settings::set_dword(u"MapFormat", 2);
    when_dialog_opens([](FileChooser& dialog) {
        pick_type(dialog, 0);
        dialog.cancel_button()->click();
    });
    std::u16string file_name;
    EXPECT_FALSE(choose_open_file(nullptr, u"MapFormat", filters, file_name));
    EXPECT_TRUE(file_name.empty());
    EXPECT_EQ(settings::get_dword(u"MapFormat", 9), 2u);
}

TEST_F(FileDialogsTest, RememberedTypeBeyondTheListHasNoExtension) {
    const FileFilterList filters(k_formats, AllFormatsEntry::no);
    settings::set_dword(u"WptExportFormat", 7);
    // The marker differs from the expected empty suffix, so the check also proves that the lambda
    // ran.
    QString started_suffix = QStringLiteral("unset");
    when_dialog_opens([&](FileChooser& dialog) {
        started_suffix = dialog.default_suffix();
        dialog.reject();
    });
    std::u16string file_name;
    // A cancelled save gives -1, which cannot be confused with a type index since those start at
    // 0. The stored 7 survives although the list has just two entries.
    EXPECT_EQ(choose_save_file(nullptr, u"WptExportFormat", filters, file_name), -1);
    EXPECT_EQ(started_suffix, QString());
    EXPECT_EQ(settings::get_dword(u"WptExportFormat", 0), 7u);
}

TEST_F(FileDialogsTest, SaveAddsTheExtensionOfTheChosenType) {
    const FileFilterList filters(k_formats, AllFormatsEntry::no);
    settings::set_dword(u"WptExportFormat", 0);
    when_dialog_opens([&](FileChooser& dialog) {
        pick_type(dialog, 1);
        // The file name passed in is empty and names no folder, so the lambda goes to the
        // temporary one itself.
        dialog.go_to_folder(folder());
        type_name(dialog, QStringLiteral("points"));
        dialog.done_button()->click();
        leave_if_still_open(dialog);
    });
    std::u16string file_name;
    // The result is the zero-based index of the chosen type. Starting on trv (0) and picking gdb
    // (1) turns "points" into points.gdb, returns 1 and stores 1.
    EXPECT_EQ(choose_save_file(nullptr, u"WptExportFormat", filters, file_name), 1);
    EXPECT_EQ(QString::fromStdU16String(file_name), folder() + QStringLiteral("/points.gdb"));
    EXPECT_EQ(settings::get_dword(u"WptExportFormat", 9), 1u);
}

// A dialog with nothing to remember (the gauges report) starts on the first
// type, whatever another dialog keeps.
TEST_F(FileDialogsTest, WithoutASettingTheDialogStartsOnTheFirstType) {
    const FileFilterList filters(k_formats, AllFormatsEntry::no);
    settings::set_dword(u"WptExportFormat", 1);
    QString started_suffix;
    when_dialog_opens([&](FileChooser& dialog) {
        started_suffix = dialog.default_suffix();
        dialog.go_to_folder(folder());
        type_name(dialog, QStringLiteral("report"));
        dialog.done_button()->click();
        leave_if_still_open(dialog);
    });
    std::u16string file_name;
    // An empty setting name means index 0. The 1 kept under WptExportFormat is neither used at the
    // start nor overwritten at the end.
    EXPECT_EQ(choose_save_file(nullptr, u"", filters, file_name), 0);
    EXPECT_EQ(started_suffix, QStringLiteral("trv"));
    EXPECT_EQ(QString::fromStdU16String(file_name), folder() + QStringLiteral("/report.trv"));
    EXPECT_EQ(settings::get_dword(u"WptExportFormat", 9), 1u);
}

TEST_F(FileDialogsTest, SaveAsksBeforeReplacingAFile) {
    const FileFilterList filters(k_formats, AllFormatsEntry::no);
    settings::set_dword(u"WptExportFormat", 1);
    QFile existing(folder() + QStringLiteral("/points.gdb"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    std::vector<std::u16string> questions;
    bool answer = false;
    const auto previous =
        platform::set_message_handler([&](platform::MessageKind kind, std::u16string_view text) {
            EXPECT_EQ(kind, platform::MessageKind::question);
            questions.emplace_back(text);
            return answer;
        });
    bool still_open = false;
    when_dialog_opens([&](FileChooser& dialog) {
        type_name(dialog, QStringLiteral("points"));
        dialog.done_button()->click();  // "no": the chooser stays
        still_open = dialog.isVisible();
        answer = true;
        dialog.done_button()->click();
        leave_if_still_open(dialog);
    });
    std::u16string file_name = (folder() + QStringLiteral("/start.gdb")).toStdU16String();
    EXPECT_EQ(choose_save_file(nullptr, u"WptExportFormat", filters, file_name), 1);
    // The handler refers to locals of this test, so the previous one goes back before an ASSERT
    // below can return early.
    platform::set_message_handler(previous);
    EXPECT_TRUE(still_open);
    ASSERT_EQ(questions.size(), 2u);
    // The user typed "points", yet the question names points.gdb, so the extension is added before
    // the check for an existing file.
    EXPECT_NE(questions[0].find(u"points.gdb"), std::u16string::npos);
    EXPECT_EQ(QString::fromStdU16String(file_name), folder() + QStringLiteral("/points.gdb"));
}

}  // namespace
}  // namespace tarvo::ui
