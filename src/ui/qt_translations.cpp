/*
 * Swaps the Qt translator of the application for one that fits a given language. The installed
 * translator sits in a static pointer, since Qt does not take ownership of it. Installing starts
 * by removing the previous one, so after a failure Qt shows its built-in English and not the
 * former language.
 */
#include "ui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

#include "platform/resources/language.h"

namespace tarvo::ui {
namespace {

// One set of Qt's texts for the whole run, like the language modules.
std::unique_ptr<QTranslator>& installed() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

}  // namespace

bool install_qt_translations(std::uint16_t language) {
    remove_qt_translations();
    if (QCoreApplication::instance() == nullptr) {
        return false;
    }
    const QLocale locale(QString::fromStdString(platform::locale_of_language(language)));
    auto translator = std::make_unique<QTranslator>();
    // Looks for names such as qtbase_de.qm, trying the fuller locale name before the bare
    // language.
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return false;
    }
    QCoreApplication::installTranslator(translator.get());
    // Moving the pointer leaves the object where it is, so the address given to Qt stays valid.
    installed() = std::move(translator);
    return true;
}

bool install_qt_translations() {
    return install_qt_translations(platform::language_modules().primary().language);
}

void remove_qt_translations() {
    if (installed()) {
        // Qt lets go of the translator before it is deleted; with none installed nothing happens.
        QCoreApplication::removeTranslator(installed().get());
        installed().reset();
    }
}

}  // namespace tarvo::ui
