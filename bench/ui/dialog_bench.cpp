// How long a dialog takes from its template to a fitted, full-screen window
// on the offscreen platform: what a tap on a menu command waits for before
// the dialog can appear.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

#include "platform/resources/language.h"
#include "platform/resources/lookup.h"
#include "ui/dialog_run.h"
#include "ui/file_filter_list.h"

namespace {

using tarvo::ui::Dialog;
using tarvo::ui::DialogProcedure;
using tarvo::ui::DialogScreen;

// Shared body of the dialog benchmarks. The template is looked up once, before timing starts, and
// a menu_bar of 0 means the dialog gets none.
void build_dialog(benchmark::State& state, std::uint32_t id, DialogScreen screen,
                  std::uint32_t menu_bar) {
    const auto* dialog_template = tarvo::platform::find_dialog_template(id);
    if (!dialog_template) {
        state.SkipWithError("template missing");
        return;
    }
    DialogProcedure procedure;
    // Runs during each creation, so its work is part of the measured time. It captures by
    // reference, which holds because the template and menu_bar outlive the loop. The width is
    // fitted last, once the menu bar has been added.
    procedure.init = [&](Dialog& dialog) {
        tarvo::ui::init_dialog(dialog, true, true, false);
        if (menu_bar != 0) {
            tarvo::ui::create_dialog_menu_bar(dialog, menu_bar, 0, 0);
        }
        tarvo::ui::fit_dialog_width(dialog, *dialog_template);
    };
    for (auto _ : state) {
        // The dialog is destroyed at the end of each pass, so teardown is timed along with
        // creation.
        std::unique_ptr<Dialog> dialog =
            Dialog::create_from(*dialog_template, id, nullptr, procedure, screen);
        benchmark::DoNotOptimize(dialog.get());
    }
}

void BM_WaypointDialog240(benchmark::State& state) {
    build_dialog(state, 104, {240, 320, 1, 1}, 0);
}
// The same template as the 240 variant with all four screen values doubled, so the two results
// show the cost of scale alone.
void BM_WaypointDialog480(benchmark::State& state) {
    build_dialog(state, 104, {480, 640, 2, 2}, 0);
}
// The one case with a nonzero menu bar, and so the one that times that branch.
void BM_WaypointListWithMenuBar(benchmark::State& state) {
    build_dialog(state, 103, {240, 320, 1, 1}, 150);
}
void BM_UnitsPage(benchmark::State& state) {
    build_dialog(state, 109, {240, 320, 1, 1}, 0);
}

// The eight entries are prepared beforehand; the loop times only building the list from them.
void BM_FilterList(benchmark::State& state) {
    std::vector<tarvo::ui::FileFormatInfo> formats;
    for (int i = 0; i < 8; ++i) {
        formats.push_back({2273, u"*.trv", u"trv", false});
    }
    for (auto _ : state) {
        const tarvo::ui::FileFilterList list(formats, tarvo::ui::AllFormatsEntry::yes);
        benchmark::DoNotOptimize(list.buffer());
    }
}

BENCHMARK(BM_WaypointDialog240)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WaypointDialog480)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WaypointListWithMenuBar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnitsPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FilterList)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Must happen before QApplication is constructed, because Qt picks its platform there. If
    // either variable is set, the choice is left to the environment.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY")) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication application(argc, argv);
    tarvo::platform::use_language_modules(tarvo::platform::LanguageModules::builtin());
    // Qt has already taken its own options out of argv by now, and this call takes out the
    // benchmark flags.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
