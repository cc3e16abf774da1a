#include "ui/dialog_screen.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QRawFont>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/text.h"

namespace tarvo::ui {
namespace {

std::optional<DialogScreen>& chosen_screen() {
    static std::optional<DialogScreen> screen;
    return screen;
}

DialogScreen screen_from_environment() {
    DialogScreen screen;
    if (const char* size = std::getenv("TARVO_SCREEN")) {
        int width = 0;
        int height = 0;
        if (std::sscanf(size, "%dx%d", &width, &height) == 2 && width > 0 && height > 0) {
            screen.width = width;
            screen.height = height;
        }
    }
    if (const char* dpi = std::getenv("TARVO_DPI")) {
        const int value = std::atoi(dpi);
        if (value >= 96) {
            screen.scale_x = screen.scale_y = value / 96;
        }
    }
    return screen;
}

// Fontconfig does not look where Wine keeps its Tahoma clone, and "Century
// Gothic" has a metric twin under another name.
void install_stand_in_faces() {
    static const bool installed = [] {
        if (!QFontDatabase::families().contains(QStringLiteral("Tahoma"))) {
            const QString wine_tahoma = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");
            if (QFile::exists(wine_tahoma)) {
                QFontDatabase::addApplicationFont(wine_tahoma);
            }
        }
        QFont::insertSubstitution(QStringLiteral("Century Gothic"), QStringLiteral("URW Gothic"));
        QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
        return true;
    }();
    (void)installed;
}

}  // namespace

DialogScreen dialog_screen() {
    if (!chosen_screen()) {
        chosen_screen() = screen_from_environment();
    }
    return *chosen_screen();
}

void set_dialog_screen(const DialogScreen& screen) {
    chosen_screen() = screen;
}

void scale_popups(const DialogScreen& screen) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return;
    }
    const QFont font = dialog_font({}, screen);
    // Class fonts reach the menus and boxes made later and the sub-menus,
    // which are windows of their own and inherit nothing from their parent.
    for (const char* popup : {"QMenu", "QMessageBox"}) {
        QApplication::setFont(font, popup);
    }
}

QFont dialog_font(const platform::resources::DialogTemplate& dialog, const DialogScreen& screen) {
    install_stand_in_faces();
    const int points = dialog.font_size > 0 ? dialog.font_size : 8;
    const QString face = dialog.font_face.empty() ? QStringLiteral("Tahoma")
                                                  : QString::fromStdU16String(dialog.font_face);
    QFont font(face);
    // Points at 96 pixels per inch, rounded as the device rounds font heights.
    font.setPixelSize((points * 96 * screen.scale_y + 36) / 72);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

namespace {

unsigned big_endian_u16(const QByteArray& table, int offset) {
    return (static_cast<unsigned char>(table[offset]) << 8) |
           static_cast<unsigned char>(table[offset + 1]);
}

// The character height as the device's font engine gives it: the font's
// Windows ascent and descent (its OS/2 table), each rounded at the pixel
// size. FreeType's own line height is smaller for the Tahoma stand-in, which
// would squeeze every template. Nothing when the font lacks the tables.
std::optional<int> windows_character_height(const QFont& font) {
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray os2 = raw.fontTable("OS/2");
    const QByteArray head = raw.fontTable("head");
    if (os2.size() < 78 || head.size() < 20) {
        return std::nullopt;
    }
    const unsigned units_per_em = big_endian_u16(head, 18);
    if (units_per_em == 0) {
        return std::nullopt;
    }
    const double pixels = raw.pixelSize();
    const auto scaled = [&](unsigned units) {
        return static_cast<int>(units * pixels / units_per_em + 0.5);
    };
    return scaled(big_endian_u16(os2, 74)) + scaled(big_endian_u16(os2, 76));
}

}  // namespace

DialogBaseUnits dialog_base_units(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    const int height = windows_character_height(font).value_or(metrics.height());
    return {(letters / 26 + 1) / 2, std::max(height, metrics.height())};
}

int title_bar_height(const DialogScreen& screen) {
    return 26 * screen.scale_y;
}
int menu_bar_height(const DialogScreen& screen) {
    return 26 * screen.scale_y;
}

}  // namespace tarvo::ui
