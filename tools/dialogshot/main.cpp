// tarvo-dialogshot: renders every dialog template of a language as the
// device shows it — full screen with the title strip and the Done button,
// fitted to the width, the options pages inside their sheet — at 240 × 320 (96 dpi) and 480 × 640
// (192 dpi), and writes one PNG per template and screen: dialog_<id>_<w>x<h>.png.

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

#include "common/option_table.h"
#include "platform/resources/language.h"
#include "platform/resources/strings.h"
#include "platform/text.h"
#include "ui/dialog_run.h"
#include "ui/property_sheet.h"

namespace {

using tarvo::ui::Dialog;
using tarvo::ui::DialogProcedure;
using tarvo::ui::DialogScreen;

constexpr const char* k_usage = "usage: tarvo-dialogshot [--language HEX] -o FOLDER\n";

struct Options {
    // Stays at the built-in language when --language is left out; read_language() writes here only
    // after the whole value has passed its checks.
    std::uint16_t language = tarvo::platform::k_builtin_language;
    QString output;
};

// Dialogs that carry a menu bar of their own, and dialogs that do not cover
// the screen.
struct DialogTraits {
    std::uint32_t id;
    // 0 means no menu bar; render() creates one for any other value.
    std::uint32_t menu_bar;
    // When false, render() keeps the dialog's own height and paints it at the place its template
    // gives.
    bool full_screen;
};
constexpr DialogTraits k_traits[] = {
    {103, 150, true},
    {110, 0, false},
};

// Only the exceptions need a row in k_traits. Id 103 gives menu bar 150, 110 gives a dialog that
// is not full screen, and an unlisted id such as 200 gives {200, 0, true}.
DialogTraits traits_of(std::uint32_t id) {
    for (const DialogTraits& traits : k_traits) {
        if (traits.id == id) {
            return traits;
        }
    }
    return {id, 0, true};
}

// The options sheet: its pages in the order of their tabs, and its caption.
constexpr std::uint32_t k_sheet_pages[] = {151, 108, 107, 109};
constexpr std::uint32_t k_sheet_caption = 2100;

// The index doubles as the page to open in render_sheet(): 151 gives 0, 107 gives 2. For -1,
// main() renders the template as a dialog of its own.
int sheet_index_of(std::uint32_t id) {
    for (std::size_t i = 0; i < std::size(k_sheet_pages); ++i) {
        if (k_sheet_pages[i] == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Builds the sheet with all its pages each time and opens it at `current`, so every page is
// pictured with the same tabs and caption around it.
QImage render_sheet(int current, const DialogScreen& screen) {
    // main() alternates between two screens, so the size has to be set again before any page is
    // built.
    tarvo::ui::set_dialog_screen(screen);
    std::vector<tarvo::ui::PropertySheet::Page> pages;
    for (const std::uint32_t id : k_sheet_pages) {
        tarvo::ui::PropertySheet::Page page;
        page.template_id = id;
        // `id` is captured by value because the procedure moves into the sheet with its page and
        // outlives this pass of the loop.
        page.procedure.init = [id](Dialog& dialog) {
            tarvo::ui::init_dialog(dialog, true, true, false);
            tarvo::ui::fit_dialog_width(dialog, id);
        };
        pages.push_back(std::move(page));
    }
    const QString caption =
        QString::fromStdU16String(tarvo::platform::load_string(k_sheet_caption));
    std::unique_ptr<tarvo::ui::PropertySheet> sheet =
        tarvo::ui::PropertySheet::create(nullptr, caption, std::move(pages), current, screen);
    sheet->show();
    // The application's event loop is never started, so the events that show() posted are
    // delivered here, before the picture is taken.
    QApplication::processEvents();
    QImage picture(screen.width, screen.height, QImage::Format_RGB32);
    QPainter painter(&picture);
    sheet->render(&painter);
    return picture;
}

// A language number in hexadecimal, "0409" or "0x0409".
bool read_language(std::string_view text, std::uint16_t& language) {
    // from_chars() takes no prefix in base 16: it would read the "0" of "0x0409" and stop at the
    // "x".
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
    }
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // Refuses empty text (also a bare "0x"), characters left over and values beyond 16 bits:
    // "0409" gives 1033, while "409z" and "10000" (65536) fail. `language` keeps its old value
    // then.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() ||
        value > 0xFFFF) {
        return false;
    }
    language = static_cast<std::uint16_t>(value);
    return true;
}

bool parse(int argc, char** argv, Options& options) {
    std::string output;
    const tarvo::tools::Option table[] = {
        tarvo::tools::Option::text("-o", output).required(),
        tarvo::tools::Option::custom(
            "--language", "a language number in hexadecimal, such as 0409",
            [&options](std::string_view v) { return read_language(v, options.language); }),
    };
    const tarvo::tools::CommandLine line{"tarvo-dialogshot", k_usage, table};
    if (!line.read(tarvo::tools::arguments_from(argc, argv, 1))) {
        return false;
    }
    options.output = QString::fromLocal8Bit(output.c_str());
    // An empty folder would make the names start with "/", so the pictures would go to the root
    // directory.
    if (options.output.isEmpty()) {
        std::fputs(k_usage, stderr);
        return false;
    }
    return true;
}

QImage render(std::uint32_t id, const tarvo::platform::resources::DialogTemplate& dialog_template,
              const DialogScreen& screen) {
    tarvo::ui::set_dialog_screen(screen);
    const DialogTraits traits = traits_of(id);
    DialogProcedure procedure;
    // Capturing by reference works because `dialog` is declared after everything used here and is
    // therefore destroyed first.
    procedure.init = [&](Dialog& dialog) {
        tarvo::ui::init_dialog(dialog, traits.full_screen, traits.full_screen, false);
        // Such a dialog takes the full screen width but keeps its height. The width is set before
        // the fit below, which comes last.
        if (!traits.full_screen) {
            dialog.resize(screen.width, dialog.height());
        }
        if (traits.menu_bar != 0) {
            tarvo::ui::create_dialog_menu_bar(dialog, traits.menu_bar, 0, 0);
        }
        tarvo::ui::fit_dialog_width(dialog, dialog_template);
    };
    std::unique_ptr<Dialog> dialog =
        Dialog::create_from(dialog_template, id, nullptr, procedure, screen);
    dialog->show();
    QApplication::processEvents();

    QImage picture(screen.width, screen.height, QImage::Format_RGB32);
    picture.fill(QColor(0x80, 0x80, 0x80));  // what lies under a dialog that is not full screen
    QPainter painter(&picture);
    QPoint at(0, 0);
    if (!traits.full_screen) {
        // The template's rectangle is converted with the base units of the dialog just created, so
        // the offset is in pixels of this screen.
        const tarvo::ui::PixelRect own =
            tarvo::ui::map_dialog_rect(dialog_template.rect, dialog->base_units());
        at = QPoint(own.left, own.top);
    }
    dialog->render(&painter, at);
    return picture;
}

}  // namespace

int main(int argc, char** argv) {
    // Qt reads the variable while QApplication is constructed, so this has to come first. A
    // platform already chosen or an X display is left in charge.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY")) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // Qt removes the options it knows from argc and argv, so parse() must run after this;
    // applicationDirPath() below needs the application too.
    QApplication application(argc, argv);
    Options options;
    if (!parse(argc, argv, options)) {  // what Qt left of the command line
        return tarvo::tools::k_bad_usage;
    }
    const std::u16string program_folder = QCoreApplication::applicationDirPath().toStdU16String();
    tarvo::platform::use_language_modules(
        tarvo::platform::LanguageModules::choose(options.language, program_folder));
    if (!QDir().mkpath(options.output)) {
        std::fprintf(stderr, "cannot create %s\n", options.output.toLocal8Bit().constData());
        return 1;
    }
    const auto& modules = tarvo::platform::language_modules();
    // Collects the ids of both modules: one present in both is rendered once, and the pictures
    // come in ascending order of id.
    std::set<std::uint32_t> ids;
    for (const auto& [id, dialog] : modules.fallback().dialogs) {
        ids.insert(id);
    }
    for (const auto& [id, dialog] : modules.primary().dialogs) {
        ids.insert(id);
    }
    const DialogScreen screens[] = {{240, 320, 1, 1}, {480, 640, 2, 2}};
    int written = 0;
    for (const std::uint32_t id : ids) {
        const auto& primary = modules.primary().dialogs;
        // The chosen language wins and the fallback fills the gaps. at() cannot throw, since each
        // id came from one of these two maps.
        const auto found = primary.find(id);
        const auto& dialog_template =
            found != primary.end() ? found->second : modules.fallback().dialogs.at(id);
        for (const DialogScreen& screen : screens) {
            const QString name = QStringLiteral("%1/dialog_%2_%3x%4.png")
                                     .arg(options.output)
                                     .arg(id)
                                     .arg(screen.width)
                                     .arg(screen.height);
            const int sheet_index = sheet_index_of(id);
            const QImage picture = sheet_index >= 0 ? render_sheet(sheet_index, screen)
                                                    : render(id, dialog_template, screen);
            // The format follows from the ".png" ending. The first failure ends the run, and the
            // pictures written before it stay.
            if (!picture.save(name)) {
                std::fprintf(stderr, "cannot write %s\n", name.toLocal8Bit().constData());
                return 1;
            }
            std::printf("%s\n", name.toLocal8Bit().constData());
            ++written;
        }
    }
    // A run that found no dialogs counts as a failure.
    return written > 0 ? 0 : 1;
}
