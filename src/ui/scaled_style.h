#pragma once

// The widget style at the screen's scale. On a 192-dpi device the system
// draws check boxes, radio buttons, scroll bars and trackbar thumbs twice as
// large; Qt's own metrics follow only the real screen, so an emulated
// high-resolution screen scales them here.

#include <QStyle>
#include <QWidget>

namespace tarvo::ui {

// Null at scale 1: the application's style is right as it is.
QStyle* style_for_scale(int scale);

// Gives `widget` and every widget inside it the style of that scale.
void apply_scaled_style(QWidget* widget, int scale);

}  // namespace tarvo::ui
