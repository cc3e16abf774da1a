/*
 * Turns a numeric language id into the text shown for it. language_display_name has locale_of map
 * the id to a QLocale through two constant tables, takes the native and English names from Qt, and
 * picks the one to show first by the default locale's language. compose_language_name then joins
 * the names and drops repetitions. An id found in neither table skips all this and is shown as a
 * number.
 */
#include "app/options/language_names.h"

#include <QLocale>
#include <array>
#include <optional>
#include <string_view>

namespace tarvo::options {

namespace {

// Names are cut as the fixed buffers they were copied into would cut them.
constexpr int k_shown_capacity = 64;
constexpr int k_other_capacity = 32;

struct LanguageLocale {
    std::uint16_t language;
    std::string_view locale;  // language and territory
};

// Language ids with their locale. An id without a row here is looked up by
// its primary language (the low ten bits) in the second table.
constexpr std::array k_full_ids = {
    LanguageLocale{0x0409, "en_US"}, LanguageLocale{0x0809, "en_GB"},
    LanguageLocale{0x0c09, "en_AU"}, LanguageLocale{0x1009, "en_CA"},
    LanguageLocale{0x0407, "de_DE"}, LanguageLocale{0x0807, "de_CH"},
    LanguageLocale{0x0c07, "de_AT"}, LanguageLocale{0x040c, "fr_FR"},
    LanguageLocale{0x0c0c, "fr_CA"}, LanguageLocale{0x0416, "pt_BR"},
    LanguageLocale{0x0816, "pt_PT"}, LanguageLocale{0x0804, "zh_CN"},
    LanguageLocale{0x0404, "zh_TW"}, LanguageLocale{0x0c04, "zh_HK"},
    LanguageLocale{0x0c0a, "es_ES"}, LanguageLocale{0x0c1a, "sr_RS"},
};

// Keyed by the low ten bits of an id alone, so a row serves every territory of its language that
// has no row of its own above.
constexpr std::array k_primary_languages = {
    LanguageLocale{0x01, "ar"}, LanguageLocale{0x02, "bg"}, LanguageLocale{0x03, "ca"},
    LanguageLocale{0x04, "zh"}, LanguageLocale{0x05, "cs"}, LanguageLocale{0x06, "da"},
    LanguageLocale{0x07, "de"}, LanguageLocale{0x08, "el"}, LanguageLocale{0x09, "en"},
    LanguageLocale{0x0a, "es"}, LanguageLocale{0x0b, "fi"}, LanguageLocale{0x0c, "fr"},
    LanguageLocale{0x0d, "he"}, LanguageLocale{0x0e, "hu"}, LanguageLocale{0x0f, "is"},
    LanguageLocale{0x10, "it"}, LanguageLocale{0x11, "ja"}, LanguageLocale{0x12, "ko"},
    LanguageLocale{0x13, "nl"}, LanguageLocale{0x14, "nb"}, LanguageLocale{0x15, "pl"},
    LanguageLocale{0x16, "pt"}, LanguageLocale{0x18, "ro"}, LanguageLocale{0x19, "ru"},
    LanguageLocale{0x1a, "hr"}, LanguageLocale{0x1b, "sk"}, LanguageLocale{0x1d, "sv"},
    LanguageLocale{0x1f, "tr"}, LanguageLocale{0x22, "uk"}, LanguageLocale{0x23, "be"},
    LanguageLocale{0x24, "sl"}, LanguageLocale{0x25, "et"}, LanguageLocale{0x26, "lv"},
    LanguageLocale{0x27, "lt"}, LanguageLocale{0x3f, "kk"},
};

// The full ids must be searched first: 0x0c1a is Serbian there, but its low ten bits, 0x1a, would
// give Croatian.
std::optional<QLocale> locale_of(std::uint16_t language) {
    for (const LanguageLocale& row : k_full_ids) {
        if (row.language == language) {
            return QLocale(
                QString::fromLatin1(row.locale.data(), static_cast<qsizetype>(row.locale.size())));
        }
    }
    // 0x0419 has no row of its own; masked it is 0x19, which finds "ru".
    const std::uint16_t primary = language & 0x3ff;
    for (const LanguageLocale& row : k_primary_languages) {
        if (row.language == primary) {
            return QLocale(
                QString::fromLatin1(row.locale.data(), static_cast<qsizetype>(row.locale.size())));
        }
    }
    return std::nullopt;
}

}  // namespace

// The slash appears only when both names differ from `shown`; with neither differing there are no
// brackets at all.
QString compose_language_name(const QString& shown, const QString& native, const QString& english) {
    const bool native_differs = native != shown;
    const bool english_differs = english != shown;
    if (!native_differs && !english_differs) {
        return shown;
    }
    QString text = shown + QStringLiteral(" (");
    if (native_differs) {
        text += native;
    }
    if (native_differs && english_differs) {
        text += QStringLiteral(" / ");
    }
    if (english_differs) {
        text += english;
    }
    return text + QLatin1Char(')');
}

QString language_display_name(std::uint16_t language) {
    const std::optional<QLocale> locale = locale_of(language);
    if (!locale) {
        // Padded to four digits, so 0x0436, whose primary part 0x36 is in neither table, shows as
        // "0436".
        return QStringLiteral("%1").arg(language, 4, 16, QLatin1Char('0'));
    }
    QString native = locale->nativeLanguageName();
    // Qt gives some native names in lower case, such as "français"; the first letter is raised to
    // suit a list entry. An empty name has no first letter to touch.
    if (!native.isEmpty()) {
        native[0] = native[0].toUpper();
    }
    const QString english = QLocale::languageToString(locale->language());
    // Qt knows no language's name in a third language: a device in the same
    // language gets the native name, any other the English one.
    const bool device_speaks_it = QLocale().language() == locale->language();
    const QString shown = device_speaks_it ? native : english;
    // For 0x0407 a German default locale gives "Deutsch (German)", and any other gives "German
    // (Deutsch)".
    return compose_language_name(shown.left(k_shown_capacity), native.left(k_other_capacity),
                                 english.left(k_other_capacity));
}

}  // namespace tarvo::options
