/*
 * Drives the file chooser as a stylus or keyboard user would and checks its layout, its navigation
 * and the path it returns, for opening, saving and choosing a folder. Each fixture test works in a
 * temporary folder of its own. The chooser's file model fills in the background, so tests wait for
 * a row to load before tapping it. Taps are also spaced by the double-click interval where two of
 * them must not be taken as one gesture.
 */
#include "ui/file_chooser.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <functional>

#include "platform/resources/language.h"
#include "support/temp_folder.h"

namespace tarvo::ui {
namespace {

class FileChooserTest : public ::testing::Test {
  protected:
    FileChooserTest() { platform::use_language_modules(platform::LanguageModules::builtin()); }

    // The path is cleaned so that it can be compared as plain text with the paths the chooser
    // returns.
    QString folder() const { return QDir::cleanPath(QString::fromStdString(home.path().string())); }
    // mkpath() also makes the folders in between, so "a/b" needs one call. make_file() does not,
    // so the folder has to be made first.
    void make_folder(const QString& name) const { ASSERT_TRUE(QDir(folder()).mkpath(name)); }
    void make_file(const QString& name) const {
        QFile file(folder() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    test::TempFolder home;
};

// The row of `path` once the model has read its folder.
QModelIndex loaded_index(FileChooser& chooser, const QString& path) {
    QFileSystemModel& model = *chooser.model();
    const QModelIndex parent = model.index(QFileInfo(path).absolutePath());
    // Waits at most 200 * 10 ms = 2 s, and qWait() keeps events running so that the model can
    // deliver its rows. A path that never turns up gives an invalid index, which callers check
    // before they tap.
    for (int i = 0; i < 200 && model.rowCount(parent) == 0; ++i) {
        QTest::qWait(10);
    }
    return model.index(path);
}

void tap_twice(QAbstractItemView& view, const QModelIndex& index) {
    // visualRect() is in viewport coordinates, and item views take their mouse events through the
    // viewport, so the tap is sent there and not to the view.
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(index).center());
}

TEST_F(FileChooserTest, FitsTheDeviceScreenAtEitherSize) {
    struct Case {
        DialogScreen screen;
        int font_pixels;
    };
    // The font is 21 pixels at scale 2, not twice 11, so the expected sizes are listed and not
    // computed.
    const Case cases[] = {
        {{240, 320, 1, 1}, 11},
        {{480, 640, 2, 2}, 21},
        {{320, 240, 1, 1}, 11},
    };
    const FileChooser::Purpose purposes[] = {FileChooser::Purpose::open, FileChooser::Purpose::save,
                                             FileChooser::Purpose::folder};
    for (const Case& c : cases) {
        for (const FileChooser::Purpose purpose : purposes) {
            FileChooser chooser(nullptr, purpose, c.screen);
            chooser.set_name_filters({QStringLiteral("Карта ГИС Тарво (*.trv)"),
                                      QStringLiteral("Все форматы (*.trv *.gdb *.mps)")});
            chooser.start_at(folder());
            chooser.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
            const std::string name = std::to_string(c.screen.width) + "x" +
                                     std::to_string(c.screen.height) + " purpose " +
                                     std::to_string(static_cast<int>(purpose));
            EXPECT_EQ(chooser.size(), QSize(c.screen.width, c.screen.height)) << name;
            EXPECT_FALSE(chooser.windowFlags() & Qt::WindowTitleHint) << name;
            const QRect screen(0, 0, c.screen.width, c.screen.height);
            const QWidget* pieces[] = {chooser.done_button(), chooser.cancel_button(),
                                       chooser.view(),        chooser.type_list(),
                                       chooser.name_edit(),   chooser.up_button()};
            for (const QWidget* piece : pieces) {
                // The folder tree has no type list, name field or "up".
                if (piece == nullptr || !piece->isVisibleTo(&chooser)) {
                    continue;
                }
                ASSERT_TRUE(piece->isVisible()) << name << " " << piece->metaObject()->className();
                // A piece may sit inside another widget, so its corner is mapped to the chooser
                // before it is compared with the screen.
                const QRect place(piece->mapTo(&chooser, QPoint(0, 0)), piece->size());
                EXPECT_TRUE(screen.contains(place))
                    << name << " " << piece->metaObject()->className() << " at " << place.x() << ","
                    << place.y() << " " << place.width() << "x" << place.height();
            }
            // The loop above skips hidden pieces, so it would pass with none on show. These three
            // must be visible for every purpose.
            EXPECT_TRUE(chooser.done_button()->isVisible() &&
                        chooser.cancel_button()->isVisible() && chooser.view()->isVisible())
                << name;
            EXPECT_EQ(QFontInfo(chooser.cancel_button()->font()).pixelSize(), c.font_pixels)
                << name;
            EXPECT_GE(chooser.cancel_button()->height(), c.font_pixels) << name;
            // More than a third of the height must remain for the list: over 213 of 640, 106 of
            // 320 and 80 of 240 pixels.
            EXPECT_GT(chooser.view()->height(), c.screen.height / 3) << name;
        }
    }
}

TEST_F(FileChooserTest, DoubleTapInTheFolderTreeChoosesTheFolder) {
    // The inner folder gives the tapped row something to expand; without it the last check, that
    // the row stays closed, would prove nothing.
    make_folder(QStringLiteral("Атлас/Тайлы"));
    const QString atlas = folder() + QStringLiteral("/Атлас");
    FileChooser chooser(nullptr, FileChooser::Purpose::folder, {480, 640, 2, 2});
    chooser.start_at(folder());
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    const QModelIndex row = loaded_index(chooser, atlas);
    ASSERT_TRUE(row.isValid());
    QAbstractItemView& tree = *chooser.view();
    // The folders above are read in the background too; their rows must stop
    // moving before the stylus comes down.
    QRect place;
    // Ends when the row is where it was a round earlier, or after 60 rounds of 50 ms, about 3 s.
    // place starts out empty, so a row that is on show is measured at least twice.
    for (int i = 0; i < 60 && place != tree.visualRect(row); ++i) {
        place = tree.visualRect(row);
        QTest::qWait(50);
        tree.scrollTo(row);
    }
    ASSERT_TRUE(tree.viewport()->rect().contains(tree.visualRect(row)));
    // A tap selects the folder and leaves the chooser open.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualRect(row).center());
    EXPECT_TRUE(chooser.isVisible());
    EXPECT_EQ(tree.currentIndex(), row);
    // Lets the double-click interval run out, so that the single tap above is not joined to the
    // double tap that follows.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    tap_twice(tree, row);
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(chooser.chosen_path(), atlas);
    EXPECT_FALSE(static_cast<QTreeView&>(tree).isExpanded(row)) << "chosen, not opened";
}

TEST_F(FileChooserTest, FolderChooserOkTakesTheSelectedFolderAndCancelNothing) {
    make_folder(QStringLiteral("maps"));
    // choose_folder() does not return until its chooser closes, so the click has to be queued
    // beforehand; it then runs inside the chooser's own event loop and finds it as the active
    // modal widget.
    QTimer::singleShot(0, [&] {
        auto* chooser = dynamic_cast<FileChooser*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        chooser->done_button()->click();
    });
    EXPECT_EQ(choose_folder(nullptr, folder() + QStringLiteral("/maps")),
              folder() + QStringLiteral("/maps"));
    QTimer::singleShot(0, [&] {
        auto* chooser = dynamic_cast<FileChooser*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        chooser->cancel_button()->click();
    });
    // Cancel is told from a choice by the empty path alone.
    EXPECT_EQ(choose_folder(nullptr, folder()), QString());
}

TEST_F(FileChooserTest, ATapGoesIntoAFolderAndADoubleTapChoosesAFile) {
    make_folder(QStringLiteral("maps"));
    make_file(QStringLiteral("maps/city.trv"));
    make_file(QStringLiteral("maps/notes.txt"));
    FileChooser chooser(nullptr, FileChooser::Purpose::open, {240, 320, 1, 1});
    chooser.set_name_filters({QStringLiteral("Карта (*.trv)")});
    // Selects the only filter, *.trv, so of the two files in maps just city.trv is listed and the
    // row count below is 1.
    chooser.select_name_filter(0);
    chooser.start_at(folder());
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    QAbstractItemView& list = *chooser.view();

    const QModelIndex maps = loaded_index(chooser, folder() + QStringLiteral("/maps"));
    ASSERT_TRUE(maps.isValid());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(maps).center());
    EXPECT_EQ(chooser.folder(), folder() + QStringLiteral("/maps"));
    EXPECT_TRUE(chooser.up_button()->isEnabled());

    const QModelIndex city = loaded_index(chooser, folder() + QStringLiteral("/maps/city.trv"));
    ASSERT_TRUE(city.isValid());
    // Only the chosen type is listed.
    EXPECT_EQ(chooser.model()->rowCount(list.rootIndex()), 1);
    // The double tap that went into the folder lands in it: not a choice.
    tap_twice(list, city);
    EXPECT_TRUE(chooser.isVisible());
    // Once the double-click interval has passed since the folder was entered, the same double tap
    // counts as a choice.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    tap_twice(list, city);
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(chooser.chosen_path(), folder() + QStringLiteral("/maps/city.trv"));
}

TEST_F(FileChooserTest, EnterChoosesTheNamedFile) {
    FileChooser chooser(nullptr, FileChooser::Purpose::save, {240, 320, 1, 1});
    chooser.set_default_suffix(QStringLiteral("txt"));
    // No such file exists: the last part of the path becomes the proposed name, and since it has
    // no suffix, the default one turns report into report.txt.
    chooser.start_at(folder() + QStringLiteral("/report"));
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    QTest::keyClick(chooser.name_edit(), Qt::Key_Return);
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_EQ(chooser.chosen_path(), folder() + QStringLiteral("/report.txt"));
}

TEST_F(FileChooserTest, UpGoesToTheParentFolder) {
    make_folder(QStringLiteral("a/b"));
    FileChooser chooser(nullptr, FileChooser::Purpose::save, {240, 320, 1, 1});
    // The folder a/b exists but report.txt does not, so the path must be split into a start folder
    // and a name.
    chooser.start_at(folder() + QStringLiteral("/a/b/report.txt"));
    EXPECT_EQ(chooser.folder(), folder() + QStringLiteral("/a/b"));
    EXPECT_EQ(chooser.name_edit()->text(), QStringLiteral("report.txt"));
    chooser.up_button()->click();
    EXPECT_EQ(chooser.folder(), folder() + QStringLiteral("/a"));
}

TEST(FileChooserPieces, FilterPatternsAndStartFolders) {
    // The patterns are the words between the brackets; text without brackets, as in the next
    // check, is taken as a pattern itself.
    EXPECT_EQ(filter_patterns(QStringLiteral("Все форматы (*.trv *.gdb)")),
              (QStringList{QStringLiteral("*.trv"), QStringLiteral("*.gdb")}));
    EXPECT_EQ(filter_patterns(QStringLiteral("*.txt")), QStringList{QStringLiteral("*.txt")});
    // Neither /nonexistent/tarvo nor /nonexistent is there, so the search climbs to the root. An
    // empty path has nothing to climb and gives the home folder.
    EXPECT_EQ(first_existing_folder(QStringLiteral("/nonexistent/tarvo/a.trv")),
              QStringLiteral("/"));
    EXPECT_EQ(first_existing_folder(QString()), QDir::homePath());
}

}  // namespace
}  // namespace tarvo::ui
