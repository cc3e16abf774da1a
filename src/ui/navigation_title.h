#pragma once

// The navigation-bar title: the line at the top of the device that names
// what the user looks at. Here it is the main window's title; the shell
// registers its window and how to get the current page's title.

#include <QString>
#include <QWidget>
#include <functional>

namespace tarvo::ui {

void set_navigation_shell(QWidget* main_window, std::function<QString()> current_page_title);

QString navigation_title();
void set_navigation_title(const QString& title);

// After a dialog closes: the current page's title when its owner was the
// main window, else the owner's own caption (at most 100 characters).
void restore_navigation_title(const QWidget* owner);

}  // namespace tarvo::ui
