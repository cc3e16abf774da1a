#pragma once

// What a dialog item tells its dialog: the notifications the device's
// controls send with their commands.

#include <cstdint>

namespace tarvo::ui {

enum class ItemNotice {
    clicked,            // a button, check box or radio button was pressed; a menu command
    changed,            // an edit field's text or a trackbar's position changed
    selection_changed,  // a combo box, list or tree chose another entry
    activated,          // a list or tree entry was double-tapped
};

// The command ids of the Done / OK button and of Cancel.
inline constexpr std::uint16_t k_command_ok = 1;
inline constexpr std::uint16_t k_command_cancel = 2;

}  // namespace tarvo::ui
