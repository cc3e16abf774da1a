/*
 * Maps the view's centre, zoom and angle to named settings and back. Reading assembles a whole
 * view, while each store function writes only its own part; the centre passes through file units
 * both ways, so the two conversions must stay paired.
 */
#include "map/page/view_settings.h"

#include <string_view>

#include "map/map_units.h"
#include "map/page/detail/page_common.h"
#include "map/view_transform.h"
#include "map/zoom_table.h"
#include "settings/settings.h"

namespace tarvo::map {

namespace {

constexpr std::u16string_view k_centre_x_setting = u"MapXc";
constexpr std::u16string_view k_centre_y_setting = u"MapYc";
constexpr std::u16string_view k_zoom_setting = u"MapZoom";
constexpr std::u16string_view k_angle_setting = u"MapAngle";

std::int32_t stored_int(std::u16string_view name, std::int32_t default_value) {
    // Settings hold unsigned values; the casts carry the sign through, so -1 is kept as 0xFFFFFFFF
    // and comes back as -1.
    return static_cast<std::int32_t>(
        settings::get_dword(name, static_cast<std::uint32_t>(default_value)));
}

void store_int(std::u16string_view name, std::int32_t value) {
    settings::set_dword(name, static_cast<std::uint32_t>(value));
}

}  // namespace

StoredView read_stored_view() {
    StoredView view;
    if (detail::course_up()) {
        view.angle = settings::get_number(k_angle_setting, 0, -360, 360);
    }
    // Unlike the angle and zoom, the centre is read without limits.
    view.centre = {file_to_map(stored_int(k_centre_x_setting, 0)),
                   file_to_map(stored_int(k_centre_y_setting, 0))};
    view.zoom = settings::get_number(k_zoom_setting, k_default_zoom, 0, k_zoom_step_count - 1);
    return view;
}

void store_view_centre(const ViewTransform& view) {
    // Lives across both writes, so x and y fall within one change group.
    const settings::ChangeGroup together;
    store_int(k_centre_x_setting, map_to_file(view.centre_x()));
    store_int(k_centre_y_setting, map_to_file(view.centre_y()));
}

void store_view_zoom(const ViewTransform& view) {
    store_int(k_zoom_setting, view.zoom());
}

void store_view_angle(const ViewTransform& view) {
    store_int(k_angle_setting, view.angle());
}

}  // namespace tarvo::map
