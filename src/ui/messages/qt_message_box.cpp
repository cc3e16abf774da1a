/*
 * Shows a request as a modal Qt box and answers whether the accepting button was chosen.
 * show_qt_message_box() decides where that happens: on standard error without a GUI application,
 * directly on the application's thread, or handed over to that thread while the caller waits.
 * run_box() creates widgets and so must run only on the application's thread.
 */
#include "ui/messages/qt_message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QString>
#include <QStyle>
#include <QThread>
#include <cstdio>

#include "platform/text.h"
#include "ui/dialog_screen.h"
#include "ui/scaled_style.h"

namespace tarvo::messages {

namespace {

struct BoxStyle {
    BoxKind kind;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
};

constexpr BoxStyle k_box_styles[] = {
    {BoxKind::error, QMessageBox::Critical, QMessageBox::Ok},
    {BoxKind::warning, QMessageBox::Warning, QMessageBox::Ok},
    {BoxKind::information, QMessageBox::Information, QMessageBox::Ok},
    {BoxKind::question, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No},
    {BoxKind::out_of_memory, QMessageBox::Critical, QMessageBox::Ok},
};

const BoxStyle& style_of(BoxKind kind) {
    for (const BoxStyle& style : k_box_styles) {
        if (style.kind == kind) {
            return style;
        }
    }
    // A kind missing from the table gets the first row, the error box.
    return k_box_styles[0];
}

QString to_qstring(std::u16string_view text) {
    // The length is passed along because a string view need not end in a zero.
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

bool run_box(const MessageBoxRequest& request) {
    const BoxStyle& style = style_of(request.kind);
    QWidget* owner = request.owner;
    // Qt does not allow a parent that lives in another thread, so such an owner is dropped and the
    // box stands alone.
    if (owner != nullptr && owner->thread() != QThread::currentThread()) {
        owner = nullptr;
    }
    QMessageBox box(style.icon, to_qstring(request.caption), to_qstring(request.text),
                    style.buttons, owner);
    // At 192 dpi the icon and the buttons are drawn at the screen's scale,
    // like the dialogs around the box (its font is the dialogs' class font).
    const int scale = ui::dialog_screen().scale_x;
    // The style has to be applied before the icon size is asked for below, since the metric comes
    // from the box's current style.
    ui::apply_scaled_style(&box, scale);
    // The style's icons stop at 32 pixels: a larger one is scaled up.
    const int icon_size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    // With a metric of 64, for example, a 32-pixel icon is doubled, while one already 64 wide is
    // left alone.
    if (scale > 1 && !box.iconPixmap().isNull() && box.iconPixmap().width() < icon_size) {
        box.setIconPixmap(box.iconPixmap().scaled(icon_size, icon_size, Qt::KeepAspectRatio,
                                                  Qt::SmoothTransformation));
    }
    // Enter answers Yes; Escape or closing the box answers No.
    if (request.kind == BoxKind::question) {
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    }
    box.exec();
    const auto* chosen = box.clickedButton();
    const QMessageBox::StandardButton accepted =
        request.kind == BoxKind::question ? QMessageBox::Yes : QMessageBox::Ok;
    // In a box with a single button Qt makes that button the escape button too, so closing an OK
    // box also counts as true.
    return chosen != nullptr && chosen == box.button(accepted);
}

}  // namespace

bool show_qt_message_box(const MessageBoxRequest& request) {
    QCoreApplication* application = QCoreApplication::instance();
    // The cast also fails for a null instance or a plain QCoreApplication, where no widget can be
    // created. The text goes to standard error and a question counts as answered No.
    if (qobject_cast<QApplication*>(application) == nullptr) {
        std::fprintf(stderr, "%s: %s\n", platform::to_utf8(request.caption).c_str(),
                     platform::to_utf8(request.text).c_str());
        return false;
    }
    // This test is needed for more than speed: a blocking queued call from the application's own
    // thread would wait for itself forever.
    if (QThread::currentThread() == application->thread()) {
        return run_box(request);
    }
    bool answer = false;
    // The lambda may capture the locals by reference because the call returns only after it has
    // run. The application's thread must be processing events, or the caller keeps waiting.
    QMetaObject::invokeMethod(
        application, [&] { answer = run_box(request); }, Qt::BlockingQueuedConnection);
    return answer;
}

}  // namespace tarvo::messages
