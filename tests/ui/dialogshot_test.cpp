// The picture tool writes one PNG per template and screen, at the screen's
// size, for both languages.

#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <string>

#include "platform/resources/language.h"
#include "support/temp_folder.h"

namespace {

TEST(Dialogshot, WritesEveryTemplateAtBothScreens) {
    for (const char* language : {"0419", "0409"}) {
        // The file names do not contain the language, so each language gets a new folder;
        // otherwise a picture left by the first run could pass for one of the second.
        tarvo::test::TempFolder out;
        const std::string command = std::string(TARVO_PROGRAM_DIR) +
                                    "/tarvo-dialogshot --language " + language + " -o " +
                                    out.path().string() + " > /dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        // The ids come from the built-in templates for both languages, so the English run must
        // yield a picture for each of them too.
        for (const auto& [id, dialog] : tarvo::platform::builtin_resources().dialogs) {
            for (const QSize size : {QSize(240, 320), QSize(480, 640)}) {
                const std::string name = "dialog_" + std::to_string(id) + "_" +
                                         std::to_string(size.width()) + "x" +
                                         std::to_string(size.height()) + ".png";
                // A missing or unreadable file gives a null image of size 0 x 0, so the size check
                // also proves that the picture exists.
                const QImage picture(QString::fromStdString(out.file(name)));
                EXPECT_EQ(picture.size(), size) << language << " " << name;
            }
        }
    }
}

}  // namespace
