/*
 * Builds a tabbed dialog from page templates and lays it out by hand under a title bar. The
 * factory constructs the empty sheet, adds the pages that could be created, picks the first tab
 * and puts the caption in the navigation bar. The page callback is registered afterwards, so the
 * show event reports the starting page and the tab signal reports later changes.
 */
#include "ui/property_sheet.h"

#include <QTabBar>

#include "ui/navigation_title.h"
#include "ui/owner_placement.h"
#include "ui/scaled_style.h"

namespace tarvo::ui {

PropertySheet::PropertySheet(QWidget* owner, const DialogScreen& screen)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint),
      screen_(screen),
      owner_(owner ? owner->window() : nullptr) {
    setFont(dialog_font({}, screen_));
    setAutoFillBackground(true);
    title_ = make_title_bar(this, screen_);
    title_.done->show();
    connect(title_.done, &QToolButton::clicked, this, [this] { accept(); });
    tabs_ = new QTabWidget(this);
    tabs_->setTabPosition(QTabWidget::South);
    // Pages span the screen's width as the templates expect: no frame.
    tabs_->setDocumentMode(true);
    tabs_->tabBar()->setExpanding(false);
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        // Adding the first tab already fires this signal, before a callback can be set. The index
        // is -1 when no tab is left.
        if (activated_ && index >= 0) {
            activated_(index);
        }
    });
    apply_scaled_style(this, screen_.scale_x);
    resize(screen_.width, screen_.height);
}

std::unique_ptr<PropertySheet> PropertySheet::create(QWidget* owner, const QString& caption,
                                                     std::vector<Page> pages, int first_page,
                                                     const DialogScreen& screen) {
    std::unique_ptr<PropertySheet> sheet(new PropertySheet(owner, screen));
    sheet->title_.caption->setText(caption);
    sheet->setWindowTitle(caption);
    for (Page& page : pages) {
        std::unique_ptr<Dialog> dialog =
            Dialog::create_page(page.template_id, std::move(page.procedure), screen);
        if (!dialog) {
            // Later pages move up: with the second of three templates missing, page(1) is the
            // third one.
            continue;
        }
        const QString tab = dialog->caption();
        sheet->pages_.push_back(dialog.get());
        // The tab widget becomes the page's parent and deletes it; pages_ keeps plain pointers in
        // tab order.
        sheet->tabs_->addTab(dialog.release(), tab);
    }
    // With three pages, 2 is kept, while 3 or -1 gives 0.
    const int first = first_page >= 0 && first_page < sheet->page_count() ? first_page : 0;
    sheet->tabs_->setCurrentIndex(first);
    set_navigation_title(caption);
    return sheet;
}

Dialog* PropertySheet::page(int index) const {
    return index >= 0 && index < page_count() ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

void PropertySheet::on_page_activated(std::function<void(int index)> activated) {
    activated_ = std::move(activated);
}

void PropertySheet::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int top = title_bar_height(screen_);
    // No layout manages these two, so each resize must share out the height: the strip on top, the
    // tabs in the rest.
    title_.bar->setGeometry(0, 0, width(), top);
    tabs_->setGeometry(0, top, width(), height() - top);
}

void PropertySheet::showEvent(QShowEvent* event) {
    if (QWidget* owner = owner_.data()) {
        place_over(*this, *owner);
    }
    // Runs on every show event, so a sheet that is hidden and shown again reports its page again.
    if (activated_ && current_page() >= 0) {
        activated_(current_page());
    }
    QDialog::showEvent(event);
}

}  // namespace tarvo::ui
