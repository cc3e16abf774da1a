#include "ui/owner_placement.h"

#include <QWindow>

namespace tarvo::ui {

void place_over(QWidget& dialog, QWidget& owner, QPoint offset) {
    dialog.winId();  // the native window, to stay above the owner's
    if (dialog.windowHandle() && owner.windowHandle()) {
        dialog.windowHandle()->setTransientParent(owner.windowHandle());
    }
    dialog.move(owner.mapToGlobal(QPoint(0, 0)) + offset);
}

}  // namespace tarvo::ui
