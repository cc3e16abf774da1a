#include "ui/file_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/resources/language.h"
#include "settings/settings.h"
#include "support/temp_folder.h"

namespace tarvo::ui {
namespace {

const FileFormatInfo k_formats[] = {
    {2273, u"*.trv", u"trv", false},
    {2144, u"*.gdb", u"gdb", false},
};

// Works the dialog once it is up, then lets it go on.
void when_dialog_opens(std::function<void(QFileDialog&)> work) {
    QTimer::singleShot(0, [work] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no file dialog";
            return;
        }
        work(*dialog);
    });
}

// Picks another type as a user does, through the type list.
void pick_type(QFileDialog& dialog, int index) {
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    while (types->currentIndex() < index) {
        QTest::keyClick(types, Qt::Key_Down);
    }
    while (types->currentIndex() > index) {
        QTest::keyClick(types, Qt::Key_Up);
    }
}

void type_name(QFileDialog& dialog, const QString& name) {
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
}

class FileDialogsTest : public ::testing::Test {
  protected:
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
    EXPECT_TRUE(names[0].endsWith(QStringLiteral("(*.trv *.gdb)"))) << names[0].toStdString();

    QFile map(folder() + QStringLiteral("/city.trv"));
    ASSERT_TRUE(map.open(QIODevice::WriteOnly));
    map.close();
    settings::set_dword(u"MapFormat", 1);

    QString started_filter;
    QString started_suffix;
    QString suffix_for_all;
    when_dialog_opens([&](QFileDialog& dialog) {
        started_filter = dialog.selectedNameFilter();
        started_suffix = dialog.defaultSuffix();
        pick_type(dialog, 0);
        suffix_for_all = dialog.defaultSuffix();
        pick_type(dialog, 2);
        type_name(dialog, QStringLiteral("city.trv"));
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    std::u16string file_name = (folder() + QStringLiteral("/city.trv")).toStdU16String();
    EXPECT_TRUE(choose_open_file(nullptr, u"MapFormat", filters, file_name));
    EXPECT_EQ(started_filter, names[1]);
    EXPECT_EQ(started_suffix, QStringLiteral("trv"));
    EXPECT_EQ(suffix_for_all, QString()) << "all formats clears the extension";
    EXPECT_EQ(QString::fromStdU16String(file_name), folder() + QStringLiteral("/city.trv"));
    EXPECT_EQ(settings::get_dword(u"MapFormat", 9), 2u);
}

TEST_F(FileDialogsTest, CancelLeavesTheRememberedTypeAlone) {
    const FileFilterList filters(k_formats, AllFormatsEntry::yes);
    settings::set_dword(u"MapFormat", 2);
    when_dialog_opens([](QFileDialog& dialog) {
        pick_type(dialog, 0);
        dialog.reject();
    });
    std::u16string file_name;
    EXPECT_FALSE(choose_open_file(nullptr, u"MapFormat", filters, file_name));
    EXPECT_TRUE(file_name.empty());
    EXPECT_EQ(settings::get_dword(u"MapFormat", 9), 2u);
}

TEST_F(FileDialogsTest, RememberedTypeBeyondTheListHasNoExtension) {
    const FileFilterList filters(k_formats, AllFormatsEntry::no);
    settings::set_dword(u"WptExportFormat", 7);
    QString started_suffix = QStringLiteral("unset");
    when_dialog_opens([&](QFileDialog& dialog) {
        started_suffix = dialog.defaultSuffix();
        dialog.reject();
    });
    std::u16string file_name;
    EXPECT_EQ(choose_save_file(nullptr, u"WptExportFormat", filters, file_name), -1);
    EXPECT_EQ(started_suffix, QString());
    EXPECT_EQ(settings::get_dword(u"WptExportFormat", 0), 7u);
}

TEST_F(FileDialogsTest, SaveAddsTheExtensionOfTheChosenType) {
    const FileFilterList filters(k_formats, AllFormatsEntry::no);
    settings::set_dword(u"WptExportFormat", 0);
    when_dialog_opens([&](QFileDialog& dialog) {
        pick_type(dialog, 1);
        dialog.setDirectory(folder());
        type_name(dialog, QStringLiteral("points"));
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    std::u16string file_name;
    EXPECT_EQ(choose_save_file(nullptr, u"WptExportFormat", filters, file_name), 1);
    EXPECT_EQ(QString::fromStdU16String(file_name), folder() + QStringLiteral("/points.gdb"));
    EXPECT_EQ(settings::get_dword(u"WptExportFormat", 9), 1u);
}

}  // namespace
}  // namespace tarvo::ui
