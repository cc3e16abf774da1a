#include "map/page/map_keys.h"

#include <QKeyEvent>
#include <QWheelEvent>
#include <array>
#include <iterator>

#include "map/page/map_pane.h"

namespace tarvo::map {

namespace {

struct MapKey {
    int key = 0;        // Qt::Key
    int modifiers = 0;  // Qt::KeyboardModifiers
    int command = 0;
};

// The View menu's zoom commands: they reach the current page as Up and Down do.
constexpr int k_zoom_in_command = 40001;
constexpr int k_zoom_out_command = 40002;

// Ctrl+Left shows more of what lies to the left: the map moves right.
const std::array<MapKey, 10> k_keys = {{
    {Qt::Key_F5, Qt::NoModifier, page_command::redraw},
    {Qt::Key_R, Qt::ControlModifier, page_command::redraw},
    {Qt::Key_Left, Qt::ControlModifier, page_command::pan_left},
    {Qt::Key_Right, Qt::ControlModifier, page_command::pan_right},
    {Qt::Key_Up, Qt::ControlModifier, page_command::pan_up},
    {Qt::Key_Down, Qt::ControlModifier, page_command::pan_down},
    {Qt::Key_Plus, Qt::NoModifier, k_zoom_in_command},
    {Qt::Key_Equal, Qt::NoModifier, k_zoom_in_command},
    {Qt::Key_Minus, Qt::NoModifier, k_zoom_out_command},
    {Qt::Key_Plus, Qt::ShiftModifier, k_zoom_in_command},
}};

// One notch of a wheel: 15 degrees in eighths.
constexpr int k_wheel_step = 120;

}  // namespace

MapKeyFilter::MapKeyFilter(QObject& window, std::function<void(int)> run_command)
    : QObject(&window), run_command_(std::move(run_command)) {
    window.installEventFilter(this);
}

bool MapKeyFilter::wheel(int delta) {
    // Fine-grained wheels and touchpads send small deltas: add them up.
    wheel_delta_ += delta;
    while (wheel_delta_ >= k_wheel_step) {
        wheel_delta_ -= k_wheel_step;
        run_command_(k_zoom_in_command);
    }
    while (wheel_delta_ <= -k_wheel_step) {
        wheel_delta_ += k_wheel_step;
        run_command_(k_zoom_out_command);
    }
    return true;
}

bool MapKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        return wheel(static_cast<QWheelEvent*>(event)->angleDelta().y());
    }
    if (event->type() != QEvent::KeyPress) {
        return QObject::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // The keypad flag comes with arrow keys on some keyboards.
    const int modifiers =
        static_cast<int>(key->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier));
    for (const MapKey& binding : k_keys) {
        if (binding.key == key->key() && binding.modifiers == modifiers) {
            run_command_(binding.command);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tarvo::map
