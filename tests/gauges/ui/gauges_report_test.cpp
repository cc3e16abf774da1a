/*
 * Checks the text report of the gauges: the proposed name and heading, the save dialog, the layout
 * of the file and two ways in which saving can fail. One test goes through save_gauges_report and
 * its dialog; the others that save call save_gauges_report_to with a path and the fixed k_local,
 * which makes the text predictable. Files are read back from disk, and the fixture records message
 * boxes instead of showing them, so no test waits for a user.
 */
#include "gauges/ui/gauges_report.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gauges/ui/fake_gauges.h"
#include "platform/text.h"
#include "ui/file_chooser.h"
#include "ui/messages/message_box.h"

namespace tarvo::gauges {
namespace {

// The third value is in neither the file name nor the heading; the day is the fourth, so this is 5
// March 2026, 09:07:02.
constexpr platform::SystemTime k_local{2026, 3, 4, 5, 9, 7, 2, 0};

std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The text of a UTF-16LE file after its byte-order mark; "?" when the file
// does not start with one.
std::u16string read_utf16(const std::string& path) {
    const std::string bytes = read_bytes(path);
    // An odd number of bytes is refused too, which keeps bytes[i + 1] in range below. A file that
    // cannot be opened reads as empty and also ends here.
    if (bytes.size() < 2 || bytes.substr(0, 2) != "\xFF\xFE" || bytes.size() % 2 != 0) {
        return u"?";
    }
    std::u16string text;
    for (std::size_t i = 2; i < bytes.size(); i += 2) {
        // Low byte first: 0x21 0x04 gives 0x0421. The casts to unsigned char stop a byte from 0x80
        // up from being sign-extended and filling the upper bits.
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    return text;
}

class GaugesReport : public test::FakeGauges {
  protected:
    GaugesReport() {
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        previous_ =
            messages::set_message_box_presenter([this](const messages::MessageBoxRequest& request) {
                boxes.push_back(request);
                return true;
            });
    }
    ~GaugesReport() override {
        // The presenter captures this fixture, so it is taken back before boxes and the other
        // members are destroyed.
        messages::set_message_box_presenter(previous_);
        QLocale::setDefault(QLocale::system());
    }

    std::vector<messages::MessageBoxRequest> boxes;

  private:
    messages::MessageBoxPresenter previous_;
};

TEST_F(GaugesReport, ProposedNameAndHeadingComeFromTheLocalTime) {
    EXPECT_EQ(gauges_report_file_name(k_local), u"2026-03-05_09-07-02.txt");
    EXPECT_EQ(gauges_report_file_name({2026, 12, 0, 31, 23, 59, 59, 0}),
              u"2026-12-31_23-59-59.txt");
    EXPECT_EQ(gauges_report_date_time(k_local), u"05.03.2026 09:07:02");
}

// The save dialog offers the text file type, proposes the time-stamped name
// and adds ".txt" to a name typed without it.
TEST_F(GaugesReport, TheSaveDialogOffersTextFiles) {
    int types = 0;
    QString type;
    QString proposed;
    QTimer::singleShot(0, [&] {
        auto* chooser = dynamic_cast<ui::FileChooser*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        types = chooser->type_list()->count();
        type = chooser->type_list()->currentText();
        proposed = chooser->name_edit()->text();
        chooser->go_to_folder(QString::fromStdString(home.path().string()));
        chooser->name_edit()->setText(QStringLiteral("values"));
        chooser->done_button()->click();
        // A dialog left open would keep save_gauges_report from returning; rejecting it turns a
        // hang into a failure.
        if (chooser->isVisible()) {
            ADD_FAILURE() << "the save dialog did not close";
            chooser->reject();
        }
    });
    save_gauges_report(nullptr);
    EXPECT_EQ(types, 1);
    EXPECT_EQ(type, QStringLiteral("Текстовый файл (*.txt)"));
    EXPECT_TRUE(proposed.endsWith(QStringLiteral(".txt"))) << proposed.toStdString();
    EXPECT_NE(read_utf16(home.file("values.txt")), u"?") << "a UTF-16 report was written";
    EXPECT_TRUE(boxes.empty());
}

TEST_F(GaugesReport, ListsEveryGroupWithItsGaugesInColumns) {
    const std::string path = home.file("report.txt");
    ASSERT_TRUE(save_gauges_report_to(nullptr, platform::from_utf8(path), k_local));
    EXPECT_TRUE(boxes.empty());
    // Values start after 21 characters: "HDOP" takes 4 and 17 spaces, "Скорость" 8 and 13. The
    // underline is as long as its heading, and a group without gauges keeps heading, underline and
    // blank line.
    const std::u16string expected =
        u"05.03.2026 09:07:02\r\n\r\n"
        u"Данные GPS\r\n----------\r\n"
        u"Скорость             12.3 км/ч\r\n"
        // An empty value is written empty: two spaces before the line end.
        u"Направление           \r\n"
        u"\r\n"
        u"Высота\r\n------\r\n\r\n"
        u"Точность данных GPS\r\n-------------------\r\n"
        u"HDOP                 1.2 \r\n"
        u"\r\n"
        u"Данные DGPS\r\n-----------\r\n\r\n"
        // "Аккумулятор" has no gauge object and is left out.
        u"Система\r\n-------\r\n"
        u"Свободно памяти      12 345 КБ\r\n"
        u"\r\n";
    EXPECT_EQ(platform::to_utf8(read_utf16(path)), platform::to_utf8(expected));
}

TEST_F(GaugesReport, ReplacesAnExistingFile) {
    const std::string path = home.file("report.txt");
    {
        // Far longer than the report, so a tail left from the old file would show in the size
        // check; the block closes the stream before the save.
        std::ofstream old(path, std::ios::binary);
        old << std::string(10000, 'x');
    }
    ASSERT_TRUE(save_gauges_report_to(nullptr, platform::from_utf8(path), k_local));
    EXPECT_EQ(read_utf16(path).substr(0, 10), u"05.03.2026");
    EXPECT_LT(read_bytes(path).size(), 10000u);
}

TEST_F(GaugesReport, AFileThatCannotBeCreatedIsTold) {
    const std::u16string path = platform::from_utf8(home.file("missing/report.txt"));
    EXPECT_FALSE(save_gauges_report_to(nullptr, path, k_local));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, messages::BoxKind::error);
    // rfind from position 0 can match only there, so this tests how the text begins.
    EXPECT_EQ(boxes[0].text.rfind(u"Не удается создать файл\n " + path + u".\n(Ошибка 2).", 0), 0u)
        << platform::to_utf8(boxes[0].text);
}

// A full card, as the file-size limit makes it, in a child process: the
// write fails, it is told, and neither a cut-short report nor the temporary
// file is left; an older report of that name stays whole.
TEST_F(GaugesReport, AShortWriteIsToldAndLeavesNoFile) {
    const std::string path = home.file("report.txt");
    std::ofstream(path) << "older report";
    // The file-size limit and the ignored signal apply to a whole process and would hit later
    // tests too, hence the child.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // With the signal ignored, a write over the limit fails instead of ending the process. The
        // mark, the time and the blank line take 48 bytes and the first group name 20, so the
        // report passes 64.
        const rlimit full{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &full);
        const bool saved = save_gauges_report_to(nullptr, platform::from_utf8(path), k_local);
        // The child's boxes are its own copy, so the outcome travels in the exit code: 0 failed
        // and told, 1 failed untold, 2 saved. _exit runs no destructors, leaving the temporary
        // home to the parent.
        const bool told = boxes.size() == 1 && boxes[0].kind == messages::BoxKind::error &&
                          boxes[0].text.starts_with(u"Не удается записать данные в файл");
        ::_exit(saved ? 2 : told ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_bytes(path).size(), std::string("older report").size());
    EXPECT_FALSE(std::filesystem::exists(path + ".partial"));
}

}  // namespace
}  // namespace tarvo::gauges
