#include "ui/wait_cursor.h"

#include <QApplication>
#include <QCursor>

namespace tarvo::ui {

// Without a widget application (tools, tests on the plain Qt core) there is
// no cursor to change.
WaitCursor::WaitCursor()
    : shown_(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
    if (shown_) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
}

WaitCursor::~WaitCursor() {
    if (shown_) {
        QApplication::restoreOverrideCursor();
    }
}

}  // namespace tarvo::ui
