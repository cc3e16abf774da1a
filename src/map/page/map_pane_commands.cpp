// The map page's context menus and the commands they and the keys send.

#include <QAction>
#include <QMenu>

#include "map/page/detail/page_common.h"
#include "map/page/map_page_host.h"
#include "map/page/map_pane.h"
#include "settings/settings.h"
#include "ui/menus.h"

namespace tarvo::map {

namespace {

using detail::show_map_gauges;

// An id that the menu does not contain is passed over, so callers need not know which items a menu
// has.
void enable(QMenu& menu, int id, bool enabled) {
    if (QAction* action = ui::find_menu_command(menu, static_cast<std::uint16_t>(id))) {
        action->setEnabled(enabled);
    }
}

}  // namespace

// Runs before each popup, so links filled in after create and a changed setting show up the next
// time the menu opens.
void MapPane::prepare_map_menu(QMenu& menu) const {
    enable(menu, page_command::save_point, static_cast<bool>(links_.save_point_at));
    enable(menu, page_command::go_to_point, static_cast<bool>(links_.go_to_point));
    enable(menu, page_command::add_route_point, static_cast<bool>(links_.add_route_point));
    enable(menu, page_command::clear_route, static_cast<bool>(links_.clear_route_points));
    if (QAction* gauges = ui::find_menu_command(menu, page_command::show_gauges)) {
        // Qt shows a check mark only on a checkable action, so this comes first.
        gauges->setCheckable(true);
        gauges->setChecked(show_map_gauges());
    }
}

void MapPane::prepare_gauge_menu(QMenu& menu, int slot) const {
    const bool linked = links_.gauges != nullptr;
    enable(menu, page_command::choose_gauge, linked);
    // The test of linked guards the call: without gauges can_reset is not reached.
    enable(menu, page_command::reset_gauge, linked && links_.gauges->can_reset(slot));
    enable(menu, page_command::reset_all_gauges, linked);
    enable(menu, page_command::default_gauges, linked);
}

// Remembers the point and the slot before the menu opens, because the chosen command carries only
// an id: on_command reads last_tap_ and run_gauge_command reads tapped_slot_. A point outside the
// shown cells, or a missing gauge menu, leads to the map menu and slot -1.
void MapPane::on_tap_and_hold(int x, int y) {
    last_tap_ = {x, y};
    if (host_ == nullptr) {
        return;
    }
    const GaugeArea area = current_gauge_area();
    const int slot = area.shown ? area.cell_at(x, y) : -1;
    QMenu* popup = nullptr;
    if (slot >= 0 && slot < k_map_gauge_slots && gauge_menu_ != nullptr) {
        tapped_slot_ = slot;
        popup = ui::sub_menu(*gauge_menu_, 0);
        if (popup != nullptr) {
            prepare_gauge_menu(*popup, slot);
        }
    } else if (map_menu_ != nullptr) {
        tapped_slot_ = -1;
        popup = ui::sub_menu(*map_menu_, 0);
        if (popup != nullptr) {
            prepare_map_menu(*popup);
        }
    }
    if (popup == nullptr) {
        return;
    }
    // An id of 0 means that nothing was chosen. Others go to the host's dispatch instead of
    // straight to on_command.
    if (const int id = host_->show_popup_menu(*popup, x, y); id != 0) {
        host_->run_command(id);
    }
}

void MapPane::run_gauge_command(int id) {
    MapGauges* gauges = links_.gauges;
    const int slot = tapped_slot_;
    if (gauges == nullptr) {
        return;
    }
    // Stays true for reset_gauge, which reports no result; the other commands replace it, so a
    // declined dialog causes no repaint.
    bool changed = true;
    switch (id) {
        case page_command::choose_gauge:
            // With slot -1 the chooser is not opened and nothing counts as changed.
            changed = slot >= 0 && gauges->choose(slot);
            break;
        case page_command::reset_gauge:
            if (slot >= 0) {
                gauges->reset(slot);
            }
            break;
        case page_command::reset_all_gauges:
            changed = gauges->reset_all();
            break;
        case page_command::default_gauges:
            changed = gauges->restore_defaults();
            break;
        default:
            // Ids that are no gauge command end here without a repaint, since on_command passes on
            // whatever it does not know.
            return;
    }
    if (changed) {
        repaint();
    }
}

void MapPane::on_command(int id) {
    // Taken before the switch, while the view is still the one the user tapped on. The page size
    // and the anchor must be current first, as the conversion from screen to map depends on them.
    const MapPoint tapped = [this] {
        sync_page_size();
        view_.update_anchor(detail::course_up());
        return view_.screen_to_map({last_tap_.x, last_tap_.y});
    }();
    switch (id) {
        case page_command::redraw:
            render_map_image();
            return;
        case page_command::pan_left:
            // The arguments are the shift of the picture, as in a drag: moving the view left
            // passes +20, like pulling the map 20 pixels to the right.
            pan_and_render(k_pan_step, 0);
            return;
        case page_command::pan_right:
            pan_and_render(-k_pan_step, 0);
            return;
        case page_command::pan_up:
            pan_and_render(0, k_pan_step);
            return;
        case page_command::pan_down:
            pan_and_render(0, -k_pan_step);
            return;
        case page_command::add_route_point:
            if (links_.add_route_point) {
                links_.add_route_point(tapped);
                render_map_image();
            }
            return;
        case page_command::clear_route:
            if (links_.clear_route_points) {
                links_.clear_route_points();
                render_map_image();
            }
            return;
        case page_command::save_point:
            if (links_.save_point_at) {
                links_.save_point_at(tapped);
            }
            return;
        case page_command::go_to_point:
            if (links_.go_to_point) {
                links_.go_to_point(tapped);
            }
            return;
        case page_command::show_gauges:
            settings::set_bool(u"ShowMapGauges", !show_map_gauges());
            // A repaint is enough: the image covers the full page, strip included, and draw lays
            // the gauges out again from the setting.
            repaint();
            return;
        default:
            run_gauge_command(id);
    }
}

}  // namespace tarvo::map
