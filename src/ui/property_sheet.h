#pragma once

// A property sheet: pages built from templates behind tabs at the bottom
// edge, under one title strip with the sheet's caption and the Done button,
// covering the screen. Each page is a Dialog of its own with its own
// procedure; the sheet remembers whether a page reported a change.

#include <QDialog>
#include <QPointer>
#include <QTabWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ui/dialog.h"
#include "ui/title_bar.h"

namespace tarvo::ui {

class PropertySheet final : public QDialog {
  public:
    struct Page {
        std::uint32_t template_id = 0;
        DialogProcedure procedure;
    };

    // Pages whose template is missing are left out. `first_page` beyond the
    // pages starts on page 0. The result of exec() is 1 for Done, 2 otherwise.
    static std::unique_ptr<PropertySheet> create(QWidget* owner, const QString& caption,
                                                 std::vector<Page> pages, int first_page,
                                                 const DialogScreen& screen = dialog_screen());

    int page_count() const { return static_cast<int>(pages_.size()); }
    Dialog* page(int index) const;
    int current_page() const { return tabs_->currentIndex(); }
    void set_current_page(int index) { tabs_->setCurrentIndex(index); }
    QTabWidget* tabs() const { return tabs_; }

    // Called with the index of each page that becomes current.
    void on_page_activated(std::function<void(int index)> activated);

    void mark_changed() { changed_ = true; }
    bool is_changed() const { return changed_; }

    void accept() override { done(k_command_ok); }
    void reject() override { done(k_command_cancel); }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    PropertySheet(QWidget* owner, const DialogScreen& screen);

    DialogScreen screen_;
    QPointer<QWidget> owner_;
    TitleBar title_;
    QTabWidget* tabs_ = nullptr;
    std::vector<Dialog*> pages_;  // owned by the tabs
    std::function<void(int)> activated_;
    bool changed_ = false;
};

}  // namespace tarvo::ui
