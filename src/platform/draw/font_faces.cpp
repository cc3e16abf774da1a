#include "platform/draw/font_faces.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QRawFont>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <mutex>

namespace tarvo::platform {

namespace {

constexpr const char* k_wine_fonts[] = {
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/share/wine/fonts/tahomabd.ttf",
};

struct Substitution {
    const char* face;
    const char* stand_ins[2];
};

constexpr Substitution k_substitutions[] = {
    {"Tahoma", {"DejaVu Sans", nullptr}},
    {"Century Gothic", {"URW Gothic", "DejaVu Sans"}},
};

struct CellShare {
    double ascent;  // per pixel of character height
    double descent;
};

// The cell of the face in parts of its em: the Windows ascent and descent of
// the OS/2 table when the face has one, else what Qt measures.
CellShare cell_share(const QFont& font) {
    // The size of 100 pixels is what the Qt fallback below divides by to get shares per pixel.
    QFont probe(font);
    probe.setPixelSize(100);
    const QRawFont raw = QRawFont::fromFont(probe);
    const QByteArray os2 = raw.isValid() ? raw.fontTable("OS/2") : QByteArray();
    constexpr int k_win_ascent_offset = 74;
    if (os2.size() >= k_win_ascent_offset + 4 && raw.unitsPerEm() > 0) {
        const auto u16 = [&](int at) {
            // Font tables are big-endian: bytes 0x03 0xE8 give 3 * 256 + 232 = 1000, a share of
            // 0.5 in an em of 2000.
            return static_cast<unsigned>(static_cast<unsigned char>(os2[at])) << 8 |
                   static_cast<unsigned char>(os2[at + 1]);
        };
        const double em = raw.unitsPerEm();
        const double ascent = u16(k_win_ascent_offset) / em;
        const double descent = u16(k_win_ascent_offset + 2) / em;
        // Two zero metrics fall through to Qt's, since to_qt_font divides by their sum.
        if (ascent + descent > 0) {
            return CellShare{ascent, descent};
        }
    }
    const QFontMetricsF metrics(probe);
    return CellShare{metrics.ascent() / 100.0, metrics.descent() / 100.0};
}

}  // namespace

void install_font_stand_ins() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const char* path : k_wine_fonts) {
            QFontDatabase::addApplicationFont(QString::fromUtf8(path));
        }
        for (const Substitution& s : k_substitutions) {
            QStringList stand_ins;
            for (const char* name : s.stand_ins) {
                if (name != nullptr) {
                    stand_ins << QString::fromUtf8(name);
                }
            }
            QFont::insertSubstitutions(QString::fromUtf8(s.face), stand_ins);
        }
    });
}

FontCell font_cell(const QFont& font) {
    const CellShare share = cell_share(font);
    // pixelSize() is -1 for a font sized in points; it is then measured as 12 pixels, the size
    // to_qt_font gives height 0.
    const int pixels = font.pixelSize() > 0 ? font.pixelSize() : 12;
    return FontCell{static_cast<int>(std::lround(share.ascent * pixels)),
                    static_cast<int>(std::lround(share.descent * pixels))};
}

QFont to_qt_font(const Font& font) {
    install_font_stand_ins();
    QFont result(QString::fromUtf16(font.face.data(), static_cast<qsizetype>(font.face.size())));
    const int weight = font.weight <= 0 ? k_weight_normal : std::clamp(font.weight, 1, 1000);
    result.setWeight(static_cast<QFont::Weight>(weight));
    result.setItalic(font.italic);
    result.setUnderline(font.underline);
    result.setStrikeOut(font.strike_out);
    const bool smooth =
        font.quality != FontQuality::non_antialiased && font.quality != FontQuality::draft;
    result.setStyleStrategy(smooth ? QFont::PreferAntialias : QFont::NoAntialias);

    // Negative: the character height is the pixel size; positive: the cell
    // (ascent + descent) is; 0: the handheld's default size.
    int pixels = 12;
    if (font.height < 0) {
        pixels = -font.height;
    } else if (font.height > 0) {
        // Measured after the weight and slant are set, as a bold face can have metrics of its own.
        // With ascent 1.0 and descent 0.2, height 24 gives 24 / 1.2 = 20 pixels, and font_cell
        // then answers 20 + 4.
        const CellShare share = cell_share(result);
        const double cell = share.ascent + share.descent;
        pixels = std::max(1, static_cast<int>(std::lround(font.height / cell)));
    }
    result.setPixelSize(pixels);

    if (font.width > 0) {
        const QFontMetricsF metrics(result);
        const double average = metrics.averageCharWidth();
        if (average > 0) {
            // Stretch is a percentage: width 9 over an average of 6 gives 150.
            const int stretch = static_cast<int>(std::lround(font.width * 100.0 / average));
            result.setStretch(std::clamp(stretch, 1, 4000));
        }
    }
    return result;
}

}  // namespace tarvo::platform
