/*
 * Maps each GuardKind to the word that stands for it in a stored report and back; both directions
 * search one table, so they cannot drift apart.
 */
#include "platform/faults/guard_kind.h"

namespace tarvo::faults {

namespace {

struct GuardNameEntry {
    GuardKind kind;
    std::string_view name;
};

constexpr GuardNameEntry k_guard_names[] = {
    {GuardKind::program, "program"},
    {GuardKind::window, "window"},
    {GuardKind::reader, "reader"},
    {GuardKind::render, "render"},
};

}  // namespace

std::string_view guard_name(GuardKind kind) {
    for (const GuardNameEntry& entry : k_guard_names) {
        if (entry.kind == kind) {
            return entry.name;
        }
    }
    // Reached only by a kind that has no row in the table; the reverse lookup gives nothing in its
    // place.
    return "program";
}

std::optional<GuardKind> guard_from_name(std::string_view name) {
    for (const GuardNameEntry& entry : k_guard_names) {
        if (entry.name == name) {
            return entry.kind;
        }
    }
    return std::nullopt;
}

}  // namespace tarvo::faults
