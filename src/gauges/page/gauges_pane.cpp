/*
 * Runs the gauges page: it lays out and draws the cells, opens the context menu on a long tap and
 * carries out its commands. The grid is rebuilt from the current page size and zoom setting for
 * each drawing and each tap check, so no cached layout can go stale. A long tap stores its point,
 * and the later commands find their cell from it. Creation must come after the gauge types are
 * registered, because it looks them up by key.
 */
#include "gauges/page/gauges_pane.h"

#include <QAction>
#include <QMenu>

#include "gauges/gauge.h"
#include "gauges/gauge_drawing.h"
#include "gauges/page/default_gauges.h"
#include "gauges/page/gauges_page_host.h"
#include "platform/draw/colour.h"
#include "platform/draw/draw_context.h"
#include "platform/resources/strings.h"
#include "platform/user_messages.h"
#include "settings/settings.h"
#include "ui/menus.h"

namespace tarvo::gauges {

namespace {

constexpr std::u16string_view k_big_gauges = u"BigGauges";

// The stock grey brush shows between the cells' frames.
constexpr platform::Colour k_page_grey = platform::rgb(128, 128, 128);

}  // namespace

bool big_gauges() {
    return settings::get_bool(k_big_gauges, true);
}

GaugesPane::GaugesPane()
    : slots_(u"Gauge_%d", k_default_page_gauges), background_(platform::solid_brush(k_page_grey)) {}

GaugesPane::~GaugesPane() = default;

void GaugesPane::create() {
    slots_.load();
    menu_ = ui::load_app_menu(k_gauges_menu);
}

void GaugesPane::destroy() {
    menu_.reset();
}

platform::Size GaugesPane::page_size() const {
    // Without a host the page measures zero by zero, which makes the grid empty, so drawing paints
    // no cells.
    if (host_ == nullptr) {
        return {};
    }
    return {host_->page_width(), host_->page_height()};
}

GaugeGrid GaugesPane::grid() const {
    const CellSize cell = nominal_cell_size(!big_gauges());
    const platform::Size page = page_size();
    return GaugeGrid(page.width, page.height, cell.width, cell.height);
}

void GaugesPane::draw(platform::DrawContext& dc) {
    // "BigGauges" is read on every drawing, so a change shows at the next one.
    const bool small = !big_gauges();
    const CellSize nominal = nominal_cell_size(small);
    const platform::Size page = page_size();
    dc.fill_rect({0, 0, page.width, page.height}, background_);
    const GaugeGrid cells(page.width, page.height, nominal.width, nominal.height);
    for (int column = 0; column < cells.columns(); ++column) {
        for (int row = 0; row < cells.rows(); ++row) {
            const platform::Rect frame = cells.cell(column, row);
            // The slot comes from the grid position, so column 1, row 2 shows slot 5. Even rows,
            // counted from 0, get the white ground.
            draw_gauge_cell(dc, small, frame.left, frame.top, frame.width(), frame.height(),
                            slots_.at(gauge_slot_index(column, row)), row % 2 == 0);
        }
    }
}

void GaugesPane::refresh() {
    if (host_ != nullptr) {
        host_->refresh_now();
    }
}

void GaugesPane::zoom_in() {
    settings::set_bool(k_big_gauges, true);
    refresh();
}

void GaugesPane::zoom_out() {
    settings::set_bool(k_big_gauges, false);
    refresh();
}

void GaugesPane::prepare_menu(QMenu& menu, const GaugeType* type) const {
    if (QAction* reset = ui::find_menu_command(menu, gauges_command::reset_gauge)) {
        reset->setEnabled(type != nullptr && type->resettable);
    }
    // Without a chooser the item would promise a dialog that never comes.
    if (QAction* choose = ui::find_menu_command(menu, gauges_command::choose_gauge)) {
        choose->setEnabled(static_cast<bool>(chooser_));
    }
}

void GaugesPane::on_tap_and_hold(int x, int y) {
    // Stored before any early return, because choosing or resetting a gauge later works on this
    // point rather than on a cell passed along.
    last_tap_ = {x, y};
    if (host_ == nullptr || menu_ == nullptr || grid().empty()) {
        return;
    }
    QMenu* popup = ui::sub_menu(*menu_, 0);
    if (popup == nullptr) {
        return;
    }
    prepare_menu(*popup, slots_.at(cell_at(x, y)));
    // An id of 0 means nothing was chosen. Any other id goes to the host instead of straight to
    // handle_command.
    if (const int id = host_->show_popup_menu(*popup, x, y); id != 0) {
        host_->run_command(id);
    }
}

void GaugesPane::choose_gauge() {
    if (!chooser_) {
        return;
    }
    const int slot = cell_at(last_tap_.x, last_tap_.y);
    // The chooser works on this local copy, so a cancelled dialog cannot alter the slot; only
    // assign changes it and stores the key.
    GaugeType* chosen = slots_.at(slot);
    // Confirming with no type selected leaves the cell as it was.
    if (chooser_(chosen) && chosen != nullptr) {
        slots_.assign(slot, *chosen);
        refresh();
    }
}

bool GaugesPane::handle_command(int id) {
    switch (id) {
        case gauges_command::choose_gauge:
            choose_gauge();
            // True means the command was recognised, not that anything changed: the cases below
            // also answer true when the user declines the question.
            return true;
        case gauges_command::default_gauges:
            if (platform::show_message(platform::MessageKind::question,
                                       platform::load_string(k_text_ask_default_gauges))) {
                slots_.restore_defaults();
                refresh();
            }
            return true;
        case gauges_command::reset_all_gauges:
            if (reset_all_gauges()) {
                refresh();
            }
            return true;
        case gauges_command::reset_gauge:
            if (const GaugeType* type = slots_.at(cell_at(last_tap_.x, last_tap_.y));
                type != nullptr && type->gauge != nullptr) {
                // The gauge object is shared by every cell of its type, so all of them start
                // afresh, not just the tapped one.
                type->gauge->reset();
            }
            refresh();
            return true;
        default:
            // An unknown id is left for the caller to deal with.
            return false;
    }
}

GaugesPane& gauges_page() {
    // Constructed on the first call, with empty slots until create loads them.
    static GaugesPane page;
    return page;
}

}  // namespace tarvo::gauges
