#pragma once

// Dialogs stand over the window that opened them, as on the device.

#include <QPoint>
#include <QWidget>

namespace tarvo::ui {

// Keeps `dialog`'s window above `owner`'s and moves its top left corner to
// `offset` from the owner's. Called as the dialog is shown, once its native
// window can be made.
void place_over(QWidget& dialog, QWidget& owner, QPoint offset = {});

}  // namespace tarvo::ui
