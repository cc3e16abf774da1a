// The two information dialogs of the File menu: about the program and about
// the open map.

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>

#include "app/options/map_date.h"
#include "app/options/options.h"
#include "platform/format.h"
#include "platform/text.h"
#include "ui/dialog_run.h"
#include "ui/icons.h"
#include "ui/link_static.h"
#include "ui/window_styles.h"

namespace tarvo::options {

namespace {

constexpr std::uint32_t k_program_icon_id = 100;
constexpr int k_version_major = 1;
constexpr int k_version_minor = 0;
constexpr int k_update_major = 25;
constexpr int k_update_minor = 5;
// The leading blank parts the edition from the program name it is appended to.
constexpr std::u16string_view k_edition = u" Vaza";
constexpr std::u16string_view k_platform_name = u"Pocket PC";
constexpr std::size_t k_title_capacity = 64;
constexpr std::size_t k_copyright_capacity = 256;
constexpr int k_centred_text_inset = 2;

// Empty when the dialog has no such label, so the texts built from it in fill_about start from
// nothing.
std::u16string label_text(const ui::Dialog& dialog, std::uint16_t id) {
    const auto* label = dialog.item_as<QLabel>(id);
    return label != nullptr ? label->text().toStdU16String() : std::u16string();
}

void set_label_text(ui::Dialog& dialog, std::uint16_t id, const std::u16string& text) {
    if (auto* label = dialog.item_as<QLabel>(id)) {
        label->setText(QString::fromStdU16String(text));
    }
}

// Centred texts keep clear of the frame they sit in.
void inset_centred_texts(ui::Dialog& dialog) {
    // Template items and widgets are paired by index, and the loop stops at the shorter of the
    // two.
    const auto& items = dialog.dialog_template().items;
    const int inset = k_centred_text_inset * dialog.screen().scale_x;
    for (std::size_t i = 0; i < items.size() && i < dialog.item_count(); ++i) {
        const bool is_static = platform::equal_ignoring_case(items[i].window_class, u"STATIC");
        // The style word holds other flags as well, so the kind bits are masked out before the
        // comparison.
        if (is_static && (items[i].style & ui::style::ss_kind_mask) == ui::style::ss_center) {
            QWidget* widget = dialog.item_at(i);
            // Both sides move inwards: with scale_x 2 the inset is 4, and a label 100 wide becomes
            // 92 wide with its centre unchanged.
            widget->setGeometry(widget->geometry().adjusted(inset, 0, -inset, 0));
        }
    }
}

// The labels' texts from the template are the input here: the name is extended, while the version
// and platform texts serve as format strings. It must run once per dialog, as a second run would
// append the edition again.
void fill_about(ui::Dialog& dialog) {
    set_label_text(dialog, ids::k_program_name,
                   label_text(dialog, ids::k_program_name) + std::u16string(k_edition));
    if (auto* icon = dialog.item_as<QLabel>(ids::k_program_icon)) {
        icon->setPixmap(ui::load_scaled_icon(k_program_icon_id));
    }
    // The four numbers fill the label's placeholders in this order, so a translated text has to
    // keep them in the same order.
    set_label_text(dialog, ids::k_version,
                   platform::format(label_text(dialog, ids::k_version), k_version_major,
                                    k_version_minor, k_update_major, k_update_minor));
    set_label_text(dialog, ids::k_platform,
                   platform::format(label_text(dialog, ids::k_platform), k_platform_name));
}

// The id may belong to a one-line or a multi-line field; whichever type matches is filled.
void set_field(ui::Dialog& dialog, std::uint16_t id, const QString& text) {
    if (auto* line = dialog.item_as<QLineEdit>(id)) {
        line->setText(text);
        // setText leaves the cursor at the end, which would scroll a long path to its tail.
        // Position 0 shows its beginning.
        line->setCursorPosition(0);
    } else if (auto* box = dialog.item_as<QPlainTextEdit>(id)) {
        box->setPlainText(text);
    }
}

void fill_map_info(ui::Dialog& dialog, map::MapFile& map) {
    const map::MapInfo info = map.get_info();
    set_field(dialog, ids::k_map_path, QString::fromStdU16String(map.get_path()));
    set_field(dialog, ids::k_map_title,
              QString::fromStdU16String(info.title.substr(0, k_title_capacity)));
    set_field(dialog, ids::k_map_date, format_map_date(info.year, info.month, info.day));
    set_field(dialog, ids::k_map_copyright,
              QString::fromStdU16String(info.copyright.substr(0, k_copyright_capacity)));
}

}  // namespace

void show_about(QWidget* owner) {
    ui::DialogProcedure procedure;
    procedure.init = [](ui::Dialog& dialog) {
        ui::init_dialog(dialog, true, true, false);
        ui::fit_dialog_width(dialog, dialog.template_id());
        // Shrinks the labels from the geometry they have at this moment, hence after the width has
        // been fitted.
        inset_centred_texts(dialog);
        fill_about(dialog);
        ui::link_static_handler(dialog);
    };
    ui::run_dialog(ids::k_about, owner, std::move(procedure));
}

// Without a map the dialog still opens, its fields left as the template made them. A map that is
// given must stay valid until init has run.
void show_map_info(QWidget* owner, map::MapFile* map) {
    ui::DialogProcedure procedure;
    procedure.init = [map](ui::Dialog& dialog) {
        ui::init_dialog(dialog, true, true, false);
        ui::fit_dialog_width(dialog, dialog.template_id());
        if (map != nullptr) {
            fill_map_info(dialog, *map);
        }
    };
    ui::run_dialog(ids::k_map_info, owner, std::move(procedure));
}

}  // namespace tarvo::options
