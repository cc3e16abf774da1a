#pragma once

// Acts in the next modal dialog once it is up, as a user would: the test
// gives what to do, and the dialog the step saw stays for the checks.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>

#include "ui/dialog.h"

namespace tarvo::nav::test {

class DialogDriver {
  public:
    // `act` runs inside the dialog's modal loop; it must end the dialog.
    void when_open(std::function<void(ui::Dialog&)> act) {
        QTimer::singleShot(50, [this, act = std::move(act)] {
            auto* dialog = dynamic_cast<ui::Dialog*>(QApplication::activeModalWidget());
            seen = dialog != nullptr;
            if (dialog == nullptr) {
                ADD_FAILURE() << "no dialog came up";
                return;
            }
            template_id = dialog->template_id();
            act(*dialog);
        });
    }

    bool seen = false;
    std::uint32_t template_id = 0;
};

}  // namespace tarvo::nav::test
