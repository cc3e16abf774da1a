/*
 * Keeps one title for the top bar in a single static record, together with the main window and a
 * callback that names the current page. Setting a title stores it and, while the window exists,
 * writes it there as well; reading prefers the window. A dialog that took the bar over hands it
 * back through the restore function, which works out the right text from its owner.
 */
#include "ui/navigation_title.h"

#include <QPointer>

namespace tarvo::ui {
namespace {

constexpr int k_title_capacity = 100;

struct NavigationShell {
    // Turns null by itself when the window is destroyed, so later calls fall back to the stored
    // title.
    QPointer<QWidget> main_window;
    std::function<QString()> page_title;
    QString title;  // what the bar shows when there is no main window
};

NavigationShell& shell() {
    static NavigationShell instance;
    return instance;
}

}  // namespace

void set_navigation_shell(QWidget* main_window, std::function<QString()> current_page_title) {
    shell().main_window = main_window;
    shell().page_title = std::move(current_page_title);
}

QString navigation_title() {
    return shell().main_window ? shell().main_window->windowTitle() : shell().title;
}

void set_navigation_title(const QString& title) {
    const QString cut = title.left(k_title_capacity);
    shell().title = cut;
    if (shell().main_window) {
        shell().main_window->setWindowTitle(cut);
    }
}

void restore_navigation_title(const QWidget* owner) {
    if (!owner) {
        return;
    }
    if (owner == shell().main_window || owner->window() == shell().main_window) {
        // An owner inside the main window counts as the main window. With no callback registered
        // the bar keeps its present text.
        if (shell().page_title) {
            set_navigation_title(shell().page_title());
        }
        return;
    }
    set_navigation_title(owner->window()->windowTitle());
}

}  // namespace tarvo::ui
