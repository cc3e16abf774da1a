/*
 * Installs and removes Qt's own translations and reads the result off the Yes button of a message
 * box. The test needs Qt's Russian file on the machine and is skipped without it.
 */
#include "ui/qt_translations.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>

#include "platform/resources/language.h"

namespace tarvo::ui {
namespace {

// Builds a new box on each call, so the button gets its label from the translations in force at
// that moment.
QString yes_text() {
    QMessageBox box(QMessageBox::Question, QStringLiteral("?"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No);
    return box.button(QMessageBox::Yes)->text();
}

TEST(QtTranslations, QtsOwnTextsFollowTheProgramsLanguage) {
    const QDir folder(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (!folder.exists(QStringLiteral("qtbase_ru.qm"))) {
        GTEST_SKIP() << "qt6-translations-l10n is not installed";
    }
    platform::use_language_modules(platform::LanguageModules::builtin());
    ASSERT_TRUE(install_qt_translations());  // the program's own texts: Russian
    EXPECT_EQ(yes_text(), QStringLiteral("&Да"));
    remove_qt_translations();
    EXPECT_EQ(yes_text(), QStringLiteral("&Yes"));
    // A language Qt has no file for stays English.
    EXPECT_FALSE(install_qt_translations(0x0425));
    EXPECT_EQ(yes_text(), QStringLiteral("&Yes"));
}

}  // namespace
}  // namespace tarvo::ui
