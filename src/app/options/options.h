#pragma once

// The options sheet and the two information dialogs of the File menu.
//
// The sheet writes the settings when it is closed with OK and remembers the
// page shown last. What it needs of the main window comes through
// `OptionsLinks`, so the sheet does not depend on the shell.

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "map/map_file.h"
#include "platform/registry.h"

namespace tarvo::options {

struct OptionsLinks {
    // A new language takes effect after this (the shell's restart).
    std::function<void()> restart_program;
    std::function<void()> refresh_now;
    std::function<void()> update_menu_state;
    // Turns the display to landscape or portrait. Empty where the system
    // cannot turn it, which hides the orientation group. A failure is
    // ignored: the page shows the real orientation next time it opens.
    std::function<bool(bool landscape)> change_orientation;
    // Where the language files are looked for; empty for the program's folder.
    std::u16string language_folder;
    // The serial driver keys; empty for HKEY_LOCAL_MACHINE\Drivers\BuiltIn.
    std::function<platform::RegistryKey()> serial_drivers;
};

// Command 40010. Returns true when the sheet was closed with OK.
bool show_options(QWidget* owner, const OptionsLinks& links = {});

// Command 40003.
void show_about(QWidget* owner);

// Command 40037; with no map the fields stay empty.
void show_map_info(QWidget* owner, map::MapFile* map);

namespace ids {
inline constexpr std::uint32_t k_sheet_caption = 2100;
inline constexpr std::uint32_t k_view_page = 151;
inline constexpr std::uint32_t k_map_page = 108;
inline constexpr std::uint32_t k_gps_page = 107;
inline constexpr std::uint32_t k_units_page = 109;
inline constexpr std::uint32_t k_advanced = 153;
inline constexpr std::uint32_t k_about = 100;
inline constexpr std::uint32_t k_map_info = 143;

// View page.
inline constexpr std::uint16_t k_language = 1208;
inline constexpr std::uint16_t k_restart = 1209;
inline constexpr std::uint16_t k_portrait = 1210;
inline constexpr std::uint16_t k_landscape = 1211;
inline constexpr std::uint16_t k_orientation_group = 1212;
// Map page.
inline constexpr std::uint16_t k_keep_visible = 1102;
inline constexpr std::uint16_t k_rotate_map = 1103;
inline constexpr std::uint16_t k_map_detail = 1191;
// GPS page and its Advanced dialog.
inline constexpr std::uint16_t k_ports = 1005;
inline constexpr std::uint16_t k_protocols = 1006;
inline constexpr std::uint16_t k_use_gpsd = 1010;
inline constexpr std::uint32_t k_no_free_port_for_gpsd = 2160;
inline constexpr std::uint16_t k_advanced_button = 1214;
inline constexpr std::uint16_t k_log_ports = 1008;
inline constexpr std::uint16_t k_all_talkers = 1009;
inline constexpr std::uint16_t k_record_track = 1011;
// Units page.
inline constexpr std::uint16_t k_distance_unit = 1193;
inline constexpr std::uint16_t k_elevation_unit = 1192;
inline constexpr std::uint16_t k_azimuth_format = 1195;
inline constexpr std::uint16_t k_area_unit = 1194;
inline constexpr std::uint16_t k_position_format = 1196;
// About.
inline constexpr std::uint16_t k_program_name = 1003;
inline constexpr std::uint16_t k_program_icon = 1202;
inline constexpr std::uint16_t k_version = 1011;
inline constexpr std::uint16_t k_platform = 1014;
// Map information.
inline constexpr std::uint16_t k_map_path = 1005;
inline constexpr std::uint16_t k_map_title = 1003;
inline constexpr std::uint16_t k_map_date = 1006;
inline constexpr std::uint16_t k_map_copyright = 1004;
}  // namespace ids

}  // namespace tarvo::options
