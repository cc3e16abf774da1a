// The Units page: five lists of the units the values are shown in.

#include <QComboBox>
#include <array>
#include <span>

#include "app/options/options_pages.h"
#include "map/page/map_page.h"
#include "nav/units.h"
#include "platform/resources/strings.h"
#include "settings/settings.h"

namespace tarvo::options::detail {

namespace {

// One entry of a list: the string to show, and the number that is both stored in the settings and
// cast to the unit's enum. Changing a value therefore changes the meaning of settings already
// saved.
struct UnitItem {
    std::uint32_t text_id;
    std::uint32_t value;
};

// What a change of the unit needs redrawn.
enum class Redraw { nothing, map, page };

constexpr std::array k_distance_items = {UnitItem{2302, 0}, UnitItem{2303, 1}, UnitItem{2304, 2}};
// The order here is the order on screen and need not follow the values: the first elevation entry
// stands for 1, the second for 0. Code must go by an item's value and not by its index in the
// list.
constexpr std::array k_elevation_items = {UnitItem{2300, 1}, UnitItem{2301, 0}};
constexpr std::array k_azimuth_items = {UnitItem{2320, 0}, UnitItem{2321, 1}};
constexpr std::array k_area_items = {UnitItem{2308, 0}, UnitItem{2307, 1}, UnitItem{2306, 3},
                                     UnitItem{2305, 2}};
constexpr std::array k_position_items = {UnitItem{2330, 1}, UnitItem{2331, 2}, UnitItem{2332, 3}};

// The value of one unit in the settings record, both ways.
template <typename Enum, Enum nav::UnitSettings::*member>
struct Field {
    static std::uint32_t get(const nav::UnitSettings& s) {
        return static_cast<std::uint32_t>(s.*member);
    }
    // The cast checks no range; on this page v comes from the item tables above.
    static void set(nav::UnitSettings& s, std::uint32_t v) { s.*member = static_cast<Enum>(v); }
};

// Ties one list to its setting, so init, command and apply can each loop over the rows. The
// function pointers hide that each field of the settings record has its own enum type.
struct UnitRow {
    std::uint16_t id;
    std::u16string_view setting;
    std::span<const UnitItem> items;
    std::uint32_t (*get)(const nav::UnitSettings&);
    void (*set)(nav::UnitSettings&, std::uint32_t);
    Redraw redraw;
};

using Distance = Field<nav::DistanceUnit, &nav::UnitSettings::distance>;
using Elevation = Field<nav::ElevationUnit, &nav::UnitSettings::elevation>;
using Azimuth = Field<nav::AzimuthFormat, &nav::UnitSettings::azimuth>;
using Area = Field<nav::AreaUnit, &nav::UnitSettings::area>;
using Position = Field<nav::PositionFormat, &nav::UnitSettings::position>;

const std::array<UnitRow, 5> k_rows = {
    UnitRow{ids::k_distance_unit, u"OptionDistanceUnit", k_distance_items, &Distance::get,
            &Distance::set, Redraw::map},
    UnitRow{ids::k_elevation_unit, u"OptionElevationUnit", k_elevation_items, &Elevation::get,
            &Elevation::set, Redraw::map},
    UnitRow{ids::k_azimuth_format, u"OptionAzimuthFormat", k_azimuth_items, &Azimuth::get,
            &Azimuth::set, Redraw::nothing},
    UnitRow{ids::k_area_unit, u"OptionAreaUnit", k_area_items, &Area::get, &Area::set,
            Redraw::nothing},
    UnitRow{ids::k_position_format, u"OptionPositionFormat", k_position_items, &Position::get,
            &Position::set, Redraw::page},
};

}  // namespace

OptionsPage make_units_page(const Context& context) {
    // Init records the dialog here and apply reads it. It stays null when init has not run, and
    // apply then writes nothing.
    auto dialog_seen = std::make_shared<ui::Dialog*>(nullptr);
    OptionsPage page;
    page.page.template_id = ids::k_units_page;
    page.page.procedure.init = [dialog_seen](ui::Dialog& dialog) {
        init_page(dialog);
        *dialog_seen = &dialog;
        const nav::UnitSettings& current = nav::current_units().settings;
        for (const UnitRow& row : k_rows) {
            auto* list = dialog.item_as<QComboBox>(row.id);
            if (list == nullptr) {
                continue;
            }
            for (const UnitItem& item : row.items) {
                list->addItem(QString::fromStdU16String(platform::load_string(item.text_id)),
                              QVariant::fromValue<uint>(item.value));
            }
            // A current value that no item carries gives findData -1, which clears the selection;
            // apply skips such a list and so leaves the stored setting alone. The lookup uses the
            // same uint type as the items' data.
            list->setCurrentIndex(list->findData(QVariant::fromValue<uint>(row.get(current))));
        }
    };
    page.page.procedure.command = [context](ui::Dialog&, std::uint16_t id, ui::ItemNotice notice) {
        for (const UnitRow& row : k_rows) {
            if (row.id == id && notice == ui::ItemNotice::selection_changed) {
                context->mark_changed();
                return true;
            }
        }
        return false;
    };
    page.apply = [context, dialog_seen] {
        const ui::Dialog* dialog = *dialog_seen;
        if (dialog == nullptr) {
            return;
        }
        // A working copy: the loop changes the rows that differ, and they take effect together in
        // set_unit_settings below.
        nav::UnitSettings units = nav::current_units().settings;
        bool render = false;
        bool refresh = false;
        for (const UnitRow& row : k_rows) {
            const auto* list = dialog->item_as<QComboBox>(row.id);
            if (list == nullptr || list->currentIndex() < 0) {
                continue;
            }
            const std::uint32_t value = list->currentData().toUInt();
            // An unchanged row is neither stored nor counted for a redraw.
            if (value == row.get(units)) {
                continue;
            }
            row.set(units, value);
            settings::set_dword(row.setting, value);
            // The flags add up over the rows: changing distance and elevation together still
            // renders the map image once.
            render = render || row.redraw == Redraw::map;
            refresh = refresh || row.redraw == Redraw::page;
        }
        // The new units go in before either redraw, which would otherwise still work with the old
        // ones.
        nav::set_unit_settings(units);
        // The map page takes up a new distance unit at its next rendering:
        // the zoom step is set again, since its scale depends on the unit.
        if (render) {
            map::render_map_image();
        }
        if (refresh && context->links.refresh_now) {
            context->links.refresh_now();
        }
    };
    return page;
}

}  // namespace tarvo::options::detail
