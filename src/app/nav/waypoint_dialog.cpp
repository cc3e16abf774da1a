/*
 * Shows a waypoint as editable text in a modal dialog and turns the text back into the waypoint on
 * OK. The waypoint is converted once into a set of strings, which fills the items; on OK the items
 * are read over a copy of that set and applied with the same units. The waypoint itself is not
 * written before OK.
 */
#include "app/nav/waypoint_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <utility>

#include "nav/waypoint_properties.h"
#include "ui/dialog_run.h"

namespace tarvo::nav {
namespace {

namespace ids = waypoint_dialog;

// The line edits and the texts they carry, in one table for both ways.
struct LineField {
    std::uint16_t id;
    std::u16string WaypointProperties::*text;
};

constexpr LineField k_line_fields[] = {
    {ids::k_latitude, &WaypointProperties::latitude},
    {ids::k_longitude, &WaypointProperties::longitude},
    {ids::k_altitude, &WaypointProperties::altitude},
    {ids::k_name, &WaypointProperties::name},
};

QString qt_text(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

// Cuts to the capacity of a property text. The line edits already stop there through setMaxLength,
// but fill sets no such limit on the description, so for that field this cut is what keeps the
// bound.
std::u16string text_of(const QString& text) {
    return text.left(static_cast<int>(k_property_text_capacity)).toStdU16String();
}

void fill(ui::Dialog& dialog, const WaypointProperties& properties) {
    for (const LineField& field : k_line_fields) {
        if (auto* edit = dialog.item_as<QLineEdit>(field.id)) {
            edit->setMaxLength(static_cast<int>(k_property_text_capacity));
            edit->setText(qt_text(properties.*field.text));
        }
    }
    if (auto* unit = dialog.item_as<QLabel>(ids::k_altitude_unit)) {
        unit->setText(qt_text(properties.altitude_unit));
    }
    if (auto* description = dialog.item_as<QPlainTextEdit>(ids::k_description)) {
        description->setPlainText(qt_text(properties.description));
    }
    // The symbol cannot be chosen yet: the list only says so.
    if (auto* type = dialog.item_as<QComboBox>(ids::k_type)) {
        type->addItem(QStringLiteral("?"));
        type->setCurrentIndex(0);
        type->setEnabled(false);
    }
    if (QWidget* ok = dialog.item(ui::k_command_ok)) {
        ok->setFocus();
    }
}

// Starts from the texts that were shown, so a field whose item is missing from the template keeps
// its old text, and the altitude unit, which is not read back, passes through unchanged.
WaypointProperties read_back(const ui::Dialog& dialog, WaypointProperties properties) {
    for (const LineField& field : k_line_fields) {
        if (const auto* edit = dialog.item_as<QLineEdit>(field.id)) {
            properties.*field.text = text_of(edit->text());
        }
    }
    if (const auto* description = dialog.item_as<QPlainTextEdit>(ids::k_description)) {
        properties.description = text_of(description->toPlainText());
    }
    return properties;
}

}  // namespace

bool editWaypoint(QWidget* owner, Waypoint& waypoint, const Units& units) {
    const WaypointProperties shown = waypoint_properties(waypoint, units);
    bool accepted = false;
    ui::DialogProcedure procedure;
    procedure.init = [&shown](ui::Dialog& dialog) {
        ui::init_dialog(dialog, true, false, true);
        ui::fit_dialog_width(dialog, dialog.template_id());
        fill(dialog, shown);
    };
    procedure.command = [&](ui::Dialog& dialog, std::uint16_t id, ui::ItemNotice) {
        if (id == ui::k_command_ok) {
            // Read while the items still exist; the dialog then ends with OK.
            apply_waypoint_properties(waypoint, read_back(dialog, shown), units);
            accepted = true;
        }
        // OK is not reported as handled either, so that the dialog goes on to close after the
        // edits were applied.
        return false;
    };
    // Both must hold: the dialog ended with OK, and the handler above ran and wrote the edits into
    // the waypoint.
    return ui::run_dialog(ids::k_template, owner, std::move(procedure)) == ui::k_command_ok &&
           accepted;
}

}  // namespace tarvo::nav
