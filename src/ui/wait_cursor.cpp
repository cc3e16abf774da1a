#include "ui/wait_cursor.h"

#include <QApplication>
#include <QCursor>

namespace tarvo::ui {

// Without a widget application (tools, tests on the plain Qt core) there is
// no cursor to change.
void show_wait_cursor() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
}

void show_arrow_cursor() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        while (QApplication::overrideCursor() != nullptr) {
            QApplication::restoreOverrideCursor();
        }
    }
}

}  // namespace tarvo::ui
