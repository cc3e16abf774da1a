#pragma once

// Acts in the next modal dialog once it is up, as a user would; what the step
// saw is kept for the checks after the dialog ended.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>

#include "ui/dialog.h"

namespace tarvo::gauges::test {

// `act` runs inside the dialog's modal loop and must end the dialog.
inline void when_dialog_opens(std::function<void(ui::Dialog&)> act) {
    QTimer::singleShot(50, [act = std::move(act)] {
        auto* dialog = dynamic_cast<ui::Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            ADD_FAILURE() << "no dialog came up";
            return;
        }
        act(*dialog);
    });
}

}  // namespace tarvo::gauges::test
