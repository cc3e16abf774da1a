#include "map/page/map_keys.h"

#include <QKeyEvent>
#include <array>
#include <iterator>

#include "map/page/map_pane.h"

namespace tarvo::map {

namespace {

// Ctrl+Left shows more of what lies to the left: the map moves right.
const std::array<MapKey, 6> k_keys = {{
    {Qt::Key_F5, Qt::NoModifier, page_command::redraw},
    {Qt::Key_R, Qt::ControlModifier, page_command::redraw},
    {Qt::Key_Left, Qt::ControlModifier, page_command::pan_left},
    {Qt::Key_Right, Qt::ControlModifier, page_command::pan_right},
    {Qt::Key_Up, Qt::ControlModifier, page_command::pan_up},
    {Qt::Key_Down, Qt::ControlModifier, page_command::pan_down},
}};

}  // namespace

const MapKey* map_keys_begin() {
    return k_keys.data();
}

const MapKey* map_keys_end() {
    return k_keys.data() + k_keys.size();
}

MapKeyFilter::MapKeyFilter(QObject& window, std::function<void(int)> run_command)
    : QObject(&window), run_command_(std::move(run_command)) {
    window.installEventFilter(this);
}

bool MapKeyFilter::eventFilter(QObject* watched, QEvent* event) {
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
