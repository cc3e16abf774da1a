#include "ui/title_bar.h"

#include <QHBoxLayout>

namespace tarvo::ui {

TitleBar make_title_bar(QWidget* parent, const DialogScreen& screen) {
    TitleBar title;
    title.bar = new QWidget(parent);
    title.bar->setAutoFillBackground(true);
    // White bold caption on dark blue, as the device draws its bar.
    QPalette palette = title.bar->palette();
    palette.setColor(QPalette::Window, QColor(0x10, 0x3C, 0x8C));
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::ButtonText, Qt::white);
    title.bar->setPalette(palette);
    auto* layout = new QHBoxLayout(title.bar);
    layout->setContentsMargins(4 * screen.scale_x, 0, 2 * screen.scale_x, 0);
    title.caption = new QLabel(title.bar);
    title.caption->setTextFormat(Qt::PlainText);
    QFont bold = title.caption->font();
    bold.setBold(true);
    title.caption->setFont(bold);
    layout->addWidget(title.caption, 1);
    // The shell's own word for the button, not one of the program's texts.
    title.done = new QToolButton(title.bar);
    title.done->setText(QStringLiteral("ok"));
    title.done->setFont(bold);
    title.done->setAutoRaise(true);
    title.done->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    title.done->hide();
    layout->addWidget(title.done);
    return title;
}

}  // namespace tarvo::ui
