/*
 * Checks the boxes shown when a file cannot be created, opened, read or written. Each text is
 * built from a sentence for the operation, the path and the error number, followed by a
 * description of that number if there is one.
 */
#include "ui/messages/file_errors.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "recording_presenter.h"
#include "support/temp_folder.h"

namespace tarvo::messages {
namespace {

TEST(FileErrors, EachReportNamesThePathTheCodeAndWhatItMeans) {
    test::TempHome home;
    test::RecordingPresenter presenter;
    struct Case {
        void (*report)(Owner, std::u16string_view, int);
        int code;
        std::u16string_view text;
    };
    // The numbers in the texts are the Linux values of these errno names, such as 13 for EACCES.
    const Case cases[] = {
        {report_create_error, EACCES, u"Не удается создать файл\n /a/b.gdb.\n(Ошибка 13)."},
        {report_open_error, ENOENT, u"Не удается открыть файл\n /a/b.gdb.\n(Ошибка 2)."},
        {report_read_error, EIO, u"Не удается прочитать данные из файла\n /a/b.gdb.\n(Ошибка 5)."},
        {report_write_error, ENOSPC,
         u"Не удается записать данные в файл\n /a/b.gdb.\n(Ошибка 28)."},
    };
    for (const Case& c : cases) {
        c.report(nullptr, u"/a/b.gdb", c.code);
        const MessageBoxRequest& box = presenter.last();
        EXPECT_EQ(box.kind, BoxKind::error);
        // The description is asked for rather than spelled out, so the test does not depend on its
        // wording. It must not be empty, or the comparison would prove little.
        const std::u16string description = describe_error_code(c.code);
        ASSERT_FALSE(description.empty()) << c.code;
        EXPECT_EQ(box.text, std::u16string(c.text) + u"\n" + description) << c.code;
    }
}

TEST(FileErrors, NoCodeMeansNoDescription) {
    test::TempHome home;
    EXPECT_TRUE(describe_error_code(0).empty());
    // With code 0 the number is still printed, but the text ends there, with no line break or
    // description after it.
    EXPECT_EQ(file_error_text(2001, u"x", 0), u"Не удается открыть файл\n x.\n(Ошибка 0).");
    // A number that matches no usual error still gets some description.
    EXPECT_FALSE(describe_error_code(123456).empty());
}

}  // namespace
}  // namespace tarvo::messages
