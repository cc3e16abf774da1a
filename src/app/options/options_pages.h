#pragma once

// The four pages of the options sheet. Each page is its template with a
// procedure, and an apply step that the sheet runs when it is closed with OK.

#include <functional>
#include <memory>

#include "app/options/options.h"
#include "ui/property_sheet.h"

namespace tarvo::options::detail {

// What the pages share while the sheet is open.
struct SheetContext {
    explicit SheetContext(const OptionsLinks& l) : links(l) {}

    const OptionsLinks& links;
    QWidget* owner = nullptr;
    ui::PropertySheet* sheet = nullptr;
    // Set once every page is filled: what the pages do while filling
    // themselves is no change of the user's.
    bool ready = false;
    // The restart button: apply every page, close the sheet, then restart.
    std::function<void()> apply_and_restart;

    void mark_changed() const {
        if (ready && sheet != nullptr) {
            sheet->mark_changed();
        }
    }
};

using Context = std::shared_ptr<SheetContext>;

struct OptionsPage {
    ui::PropertySheet::Page page;
    std::function<void()> apply;
};

OptionsPage make_view_page(const Context& context);
OptionsPage make_map_page(const Context& context);
OptionsPage make_gps_page(const Context& context);
OptionsPage make_units_page(const Context& context);

// Every page's set-up: full screen with the Done button, no input panel,
// items stretched to the screen's width.
void init_page(ui::Dialog& dialog);

}  // namespace tarvo::options::detail
