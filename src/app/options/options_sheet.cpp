// The options sheet: four pages behind tabs, written back on OK, the page
// shown last remembered.

#include <QPointer>
#include <vector>

#include "app/options/options.h"
#include "app/options/options_pages.h"
#include "platform/resources/strings.h"
#include "settings/settings.h"
#include "ui/dialog_run.h"
#include "ui/navigation_title.h"

namespace tarvo::options {

namespace detail {

// Shared set-up that the Units and View pages run first in their init, before filling any item.
// The width is fitted by the dialog's own template id, so one function serves different templates.
void init_page(ui::Dialog& dialog) {
    ui::init_dialog(dialog, true, true, false);
    ui::fit_dialog_width(dialog, dialog.template_id());
}

}  // namespace detail

namespace {

constexpr std::u16string_view k_page_setting = u"OptionsPage";

}  // namespace

bool show_options(QWidget* owner, const OptionsLinks& links) {
    auto context = std::make_shared<detail::SheetContext>(links);
    context->owner = owner;
    // This vector must live until the sheet has run: only the page half is copied into the sheet,
    // and the apply half stays here. In the Units and View pages both halves share their state
    // through a shared_ptr, so apply sees the dialog that init recorded.
    std::vector<detail::OptionsPage> pages = {
        detail::make_view_page(context),
        detail::make_map_page(context),
        detail::make_gps_page(context),
        detail::make_units_page(context),
    };
    std::vector<ui::PropertySheet::Page> sheet_pages;
    for (const detail::OptionsPage& page : pages) {
        sheet_pages.push_back(page.page);
    }
    const auto first = static_cast<int>(settings::get_dword(k_page_setting, 0));
    std::unique_ptr<ui::PropertySheet> sheet = ui::PropertySheet::create(
        owner, QString::fromStdU16String(platform::load_string(ids::k_sheet_caption)),
        std::move(sheet_pages), first);
    context->sheet = sheet.get();
    context->ready = true;
    sheet->on_page_activated(
        [](int index) { settings::set_dword(k_page_setting, static_cast<std::uint32_t>(index)); });

    bool applied = false;
    const auto apply = [&pages, &applied] {
        if (applied) {
            return;
        }
        applied = true;
        for (const detail::OptionsPage& page : pages) {
            page.apply();
        }
    };
    bool restart = false;
    QPointer<ui::PropertySheet> open = sheet.get();
    context->apply_and_restart = [&apply, &restart, open] {
        apply();
        restart = true;
        // The restart closes the main window, so the sheet goes first.
        if (open) {
            // Closing with cancel makes exec() return something other than OK, so show_options
            // returns false here although the settings were written.
            open->done(ui::k_command_cancel);
        }
    };

    const bool ok = sheet->exec() == ui::k_command_ok;
    if (ok) {
        // Apply reads the pages' controls through raw dialog pointers, so it has to run before
        // sheet.reset().
        apply();
    }
    context->sheet = nullptr;
    // The callback refers to locals of this call while the pages hold the context, so it is
    // emptied before those locals end.
    context->apply_and_restart = {};
    sheet.reset();
    ui::restore_navigation_title(owner);
    if (restart && links.restart_program) {
        links.restart_program();
    }
    return ok;
}

}  // namespace tarvo::options
