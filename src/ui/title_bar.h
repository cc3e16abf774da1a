#pragma once

// The strip at the top of full-screen dialogs and sheets that stands for the
// device's navigation bar: the caption and, when shown, the Done button.

#include <QLabel>
#include <QToolButton>
#include <QWidget>

#include "ui/dialog_screen.h"

namespace tarvo::ui {

struct TitleBar {
    QWidget* bar = nullptr;
    QLabel* caption = nullptr;
    QToolButton* done = nullptr;  // hidden until asked for
};

TitleBar make_title_bar(QWidget* parent, const DialogScreen& screen);

}  // namespace tarvo::ui
