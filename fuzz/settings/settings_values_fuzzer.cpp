// Stores any values under the program's settings key, as a damaged or
// hand-edited registry would hold them, and reads them back the way the
// program does at start-up: the view, the render request, the units, the
// gpsd port, the exchange code page, the language and the remembered map.
// The values read are then used as the program uses them, so a number out of
// its range shows up as undefined behaviour under the sanitizers.
//
// Input: records of [name index][type][length][length bytes of data].

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "exchange/code_page.h"
#include "gps/gpsd_binding.h"
#include "map/page/view_settings.h"
#include "map/render/render_map_image.h"
#include "map/view_transform.h"
#include "map/zoom_table.h"
#include "nav/position_format.h"
#include "nav/units.h"
#include "platform/registry.h"
#include "settings/language_setting.h"
#include "settings/settings.h"

namespace {

using namespace tarvo;

constexpr std::array<std::u16string_view, 20> k_names = {
    u"MapXc",
    u"MapYc",
    u"MapZoom",
    u"MapAngle",
    u"RotateMap",
    u"MapDetail",
    u"OptionDistanceUnit",
    u"OptionElevationUnit",
    u"OptionAreaUnit",
    u"OptionAzimuthFormat",
    u"OptionPositionFormat",
    u"GpsdCOMPort",
    u"ExchangeCodePage",
    u"Language",
    u"MapFileName",
    u"MapIsAtlas",
    u"Page",
    u"OptionsPage",
    u"MapFormat",
    u"WptExportFormat",
};

constexpr std::array<platform::ValueType, 4> k_types = {
    platform::ValueType::dword, platform::ValueType::sz, platform::ValueType::binary,
    platform::ValueType::none};

const platform::RegistryKey& settings_key() {
    static const platform::RegistryKey key = [] {
        platform::registry::use_database(u":memory:");
        return platform::RegistryKey::create(platform::Hive::current_user,
                                             settings::k_settings_key);
    }();
    return key;
}

void read_as_the_program_does() {
    map::ViewTransform view(1, 0);
    const map::StoredView stored = map::read_stored_view();
    view.set_angle(stored.angle);
    view.set_centre(stored.centre.x, stored.centre.y);
    view.set_zoom(stored.zoom);
    const map::RenderRequest request = map::render_request(nullptr);
    (void)map::required_level_bits(view.zoom(), request.map_detail);

    nav::Units units;
    units.settings = nav::read_unit_settings();
    (void)nav::formatLatitude(55.75f, units);
    (void)nav::formatLongitude(-37.6f, units);

    (void)gps::gpsd_port();
    (void)exchange::exchange_code_page();
    (void)settings::language_setting();
    (void)settings::get_string(u"MapFileName", 260);
    (void)settings::get_dword(u"Page", 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const platform::RegistryKey& key = settings_key();
    settings::reset_all();
    std::size_t at = 0;
    while (at + 3 <= size) {
        const std::u16string_view name = k_names[data[at] % k_names.size()];
        const platform::ValueType type = k_types[data[at + 1] % k_types.size()];
        const std::size_t length = std::min<std::size_t>(data[at + 2], size - at - 3);
        key.set(name, type, std::span<const std::uint8_t>(data + at + 3, length));
        at += 3 + length;
    }
    read_as_the_program_does();
    return 0;
}
