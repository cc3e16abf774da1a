/*
 * Runs one modal progress box from a single static record that holds the dialog and a borrowed
 * pointer to the task's cancel flag. Opening replaces an earlier box, each step moves the bar and
 * lets pending events run, and closing destroys the dialog and forgets the flag. The button
 * handler only sets the flag and hides the box, so the task must look at its flag after a step and
 * close the box itself.
 */
#include "ui/progress_dialog.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <memory>

#include "platform/resources/strings.h"
#include "ui/dialog_run.h"

namespace tarvo::ui {
namespace {

constexpr int k_text_capacity = 64;

struct Progress {
    std::unique_ptr<Dialog> dialog;
    // Belongs to the task and must stay valid until close_progress, since a tap writes through it.
    bool* cancel = nullptr;
};

Progress& progress() {
    static Progress instance;
    return instance;
}

}  // namespace

void open_progress(QWidget* owner, std::uint32_t text_id, bool* cancel) {
    close_progress();
    // Set after close_progress, which would clear it again.
    progress().cancel = cancel;
    DialogProcedure procedure;
    procedure.init = [text_id, cancel](Dialog& dialog) {
        init_dialog(dialog, false, false, false);
        // The box spans the screen's width like every dialog of the device.
        dialog.resize(dialog.screen().width, dialog.height());
        fit_dialog_width(dialog, dialog.dialog_template());
        if (auto* text = dialog.item_as<QLabel>(k_progress_text)) {
            // Keeps at most 63 UTF-16 units, the capacity less one.
            text->setText(QString::fromStdU16String(platform::load_string(text_id))
                              .left(k_text_capacity - 1));
        }
        if (auto* bar = dialog.item_as<QProgressBar>(k_progress_bar)) {
            bar->setRange(0, 100);
            bar->setValue(0);
        }
        if (cancel) {
            *cancel = false;
        } else if (QWidget* button = dialog.item(k_command_cancel)) {
            button->setEnabled(false);
        }
    };
    procedure.command = [](Dialog& dialog, std::uint16_t id, ItemNotice) {
        if (id != k_command_cancel && id != k_command_ok) {
            return false;
        }
        if (id == k_command_cancel && progress().cancel) {
            *progress().cancel = true;
        }
        if (id == k_command_cancel && !progress().cancel) {
            return true;  // Cancel is disabled: Escape does nothing either
        }
        // Only hidden: the handler runs inside the dialog, so the object must outlive this call.
        // It stays in the record until close_progress, and later steps still find it.
        dialog.hide();
        return true;
    };
    progress().dialog = create_dialog(k_progress_dialog, owner, std::move(procedure));
    if (Dialog* dialog = progress().dialog.get()) {
        // The task runs on the window thread: nothing else may be used
        // meanwhile, but Cancel must answer.
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->show();
        // Draws at once, because the task keeps the window thread busy and an ordinary update
        // would wait for the event loop.
        dialog->repaint();
    }
}

void step_progress(int percent) {
    Dialog* dialog = progress().dialog.get();
    if (!dialog) {
        return;
    }
    if (auto* bar = dialog->item_as<QProgressBar>(k_progress_bar)) {
        bar->setValue(std::clamp(percent, 0, 100));
    }
    // Handlers run inside this call, so the cancel flag may have changed by the time it returns.
    QCoreApplication::processEvents();
}

void close_progress() {
    progress().dialog.reset();
    progress().cancel = nullptr;
}

Dialog* progress_dialog() {
    return progress().dialog.get();
}

}  // namespace tarvo::ui
