#include "ui/link_static.h"

#include <QDesktopServices>
#include <QLabel>
#include <QUrl>
#include <array>

#include "ui/dialog.h"
#include "ui/dialog_fit.h"

namespace tarvo::ui {
namespace {

constexpr int k_examined_characters = 8;
constexpr int k_link_capacity = 256;

// A link opens only as an address of these kinds, never as a command or a
// local file.
constexpr std::array k_link_schemes = {"http:", "ftp:", "mailto:"};

void open_with_desktop(const QString& url) {
    QDesktopServices::openUrl(QUrl(url));
}

}  // namespace

bool is_hyperlink_text(const QString& text) {
    const QString head = text.left(k_examined_characters);
    for (const char* scheme : k_link_schemes) {
        if (head.startsWith(QLatin1String(scheme), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

void link_static_handler(Dialog& dialog, std::function<void(const QString& url)> open) {
    if (!open) {
        open = open_with_desktop;
    }
    for (std::size_t i = 0; i < dialog.item_count(); ++i) {
        auto* label = qobject_cast<QLabel*>(dialog.item_at(i));
        if (!label || !is_static_class(dialog.dialog_template().items[i]) ||
            !is_hyperlink_text(label->text())) {
            continue;
        }
        QFont underlined = label->font();
        underlined.setUnderline(true);
        label->setFont(underlined);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
        label->setPalette(palette);
        label->setCursor(Qt::PointingHandCursor);
        // The text itself stays plain; the tap goes through the label's own
        // link machinery so a keyboard user can open it too.
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        label->setTextFormat(Qt::RichText);
        const QString url = label->text().left(k_link_capacity - 1);
        label->setText(QStringLiteral("<a href=\"%1\" style=\"color:#0000ff\">%2</a>")
                           .arg(url.toHtmlEscaped(), url.toHtmlEscaped()));
        label->setOpenExternalLinks(false);
        QObject::connect(label, &QLabel::linkActivated, [open, url](const QString&) { open(url); });
    }
}

}  // namespace tarvo::ui
