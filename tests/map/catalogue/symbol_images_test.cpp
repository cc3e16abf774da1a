/*
 * Checks the map symbols as rendered images: their size, how much of them is filled, where they
 * sit, and what an unknown number gives. render_symbol draws one image and returns a null one when
 * there is no symbol, while SymbolImages keeps its images and puts the fallback in place of a
 * missing one. The last test paints the whole set on four ground colours and saves it as a
 * picture. main sets up Qt before any test runs.
 */
#include "map/catalogue/symbol_images.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>

#include <cstdlib>
#include <set>
#include <string>

namespace tarvo::map {
namespace {

int opaque_pixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Counts a pixel from just over half opacity, which leaves out the faint edges of
            // smoothed shapes.
            count += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
        }
    }
    return count;
}

TEST(SymbolImages, EveryRowDrawsFromItsArtworkAtBothScales) {
    for (const SymbolRow& row : symbol_rows()) {
        for (const double scale : {1.0, 2.0}) {
            const QImage image = render_symbol(row.icon, scale, scale);
            ASSERT_FALSE(image.isNull()) << row.icon << " " << row.artwork;
            EXPECT_EQ(image.width(), static_cast<int>(32 * scale)) << row.icon;
            EXPECT_EQ(image.height(), static_cast<int>(32 * scale)) << row.icon;
            // Something to see, and room around it on the 32 grid.
            const int opaque = opaque_pixels(image);
            // The bounds grow with the area: more than 3 and fewer than 512 pixels at scale 1,
            // more than 12 and fewer than 2048 at scale 2.
            EXPECT_GT(opaque, 3 * scale * scale) << row.icon << " " << row.artwork;
            EXPECT_LT(opaque, image.width() * image.height() / 2) << row.icon;
        }
    }
}

TEST(SymbolImages, BadgeIsCentredOnThePoint) {
    // The renderer places a symbol's corner at (x - 16 sx + 1, y - 16 sy + 1).
    for (const double scale : {1.0, 2.0}) {
        const QImage image = render_symbol(1031, scale, scale);
        // With that corner the map point falls on column and row 16 * scale - 1, which is 15 or
        // 31. The loops walk from there to both edges of the badge.
        const int c = static_cast<int>(16 * scale) - 1;
        int left = c;
        while (left > 0 && qAlpha(image.pixel(left - 1, c)) > 128) {
            --left;
        }
        int right = c;
        while (right + 1 < image.width() && qAlpha(image.pixel(right + 1, c)) > 128) {
            ++right;
        }
        // An even width has no middle pixel, so one side may be longer by 1: columns 4 to 27 reach
        // 11 to the left of 15 and 12 to the right.
        EXPECT_LE(std::abs((c - left) - (right - c)), 1) << scale;
    }
}

TEST(SymbolImages, NumbersWithoutASymbolGetTheSymbolOfLastResort) {
    SymbolImages symbols(1.0, 1.0);
    const QImage& fallback = symbols.symbol(k_fallback_icon);
    ASSERT_FALSE(fallback.isNull());
    EXPECT_EQ(symbols.symbol(7777), fallback);
    // k_no_icon gets the fallback as well, so a caller that wants nothing drawn has to test for it
    // first.
    EXPECT_EQ(symbols.symbol(k_no_icon), fallback);
    EXPECT_NE(symbols.symbol(1031), fallback);
    // Kept: the same image object on every call.
    EXPECT_EQ(&symbols.symbol(1031), &symbols.symbol(1031));
    EXPECT_TRUE(render_symbol(7777, 1.0, 1.0).isNull());
}

// Every symbol over the fills it meets on a map, at both scales, written to
// the build folder for a look by eye.
TEST(SymbolImages, SymbolSheet) {
    const auto rows = symbol_rows();
    const QColor grounds[] = {Qt::white, QColor(0xC0, 0xC0, 0xC0), QColor(0xB7, 0xE9, 0x99),
                              QColor(0x00, 0x80, 0xFF)};
    constexpr int columns = 16;
    // Rounds up so that a part-filled last line gets its space: 33 symbols need (33 + 15) / 16 = 3
    // lines.
    const int lines = static_cast<int>((rows.size() + columns - 1) / columns);
    for (const double scale : {1.0, 2.0}) {
        // 32 for the symbol and a margin of 2 on each side, matching the offset in drawImage
        // below.
        const int cell = static_cast<int>(36 * scale);
        QImage sheet(columns * cell, lines * cell * 4, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&sheet);
        SymbolImages symbols(scale, scale);
        for (int g = 0; g < 4; ++g) {
            // A new QImage has undefined content; the four bands together cover all of it.
            painter.fillRect(0, g * lines * cell, sheet.width(), lines * cell, grounds[g]);
            // A street through every row of symbols, as they sit on real maps.
            for (int l = 0; l < lines; ++l) {
                const int y = (g * lines + l) * cell + cell / 2;
                painter.fillRect(0, y - 1, sheet.width(), static_cast<int>(2 * scale), Qt::red);
            }
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const int x = static_cast<int>(i % columns) * cell;
                const int y = (g * lines + static_cast<int>(i / columns)) * cell;
                painter.drawImage(x + static_cast<int>(2 * scale), y + static_cast<int>(2 * scale),
                                  symbols.symbol(rows[i].icon));
            }
        }
        // Painting has to end before the image is saved.
        painter.end();
        const std::string path = std::string(TARVO_BINARY_DIR) + "/symbol_sheet_" +
                                 std::to_string(static_cast<int>(scale * 96)) + "dpi.png";
        EXPECT_TRUE(sheet.save(QString::fromStdString(path))) << path;
    }
}

}  // namespace
}  // namespace tarvo::map

int main(int argc, char** argv) {
    // Qt picks its platform when the application object is built, so this must come first. Without
    // a display the offscreen platform lets the tests run, and a platform already chosen by the
    // user is left alone.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
