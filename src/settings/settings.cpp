#include "settings/settings.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/registry.h"
#include "platform/resources/strings.h"
#include "platform/user_messages.h"

namespace tarvo::settings {

namespace {

using platform::Hive;
using platform::RegistryKey;
using platform::ValueType;

// The one open key of the program. Only the window thread opens and closes
// it; reader threads read through it while it stays open.
struct OpenKey {
    RegistryKey key;
    bool opened = false;
    // The user was told this run that settings cannot be saved.
    bool told_not_saved = false;
};

// "The program's settings cannot be saved..."
constexpr std::uint32_t k_text_not_saved = 2171;

OpenKey& state() {
    static OpenKey s;
    return s;
}

std::mutex& open_mutex() {
    static std::mutex m;
    return m;
}

const RegistryKey& key() {
    std::lock_guard lock(open_mutex());
    OpenKey& s = state();
    if (!s.opened) {
        s.key = RegistryKey::create(Hive::current_user, k_settings_key);
        s.opened = true;
    }
    return s.key;
}

// A full disk or a broken database would otherwise lose every change without
// a word, and an orderly exit would pass for a crash at the next start. The
// user hears it once per run.
void note_written(bool written) {
    if (written) {
        return;
    }
    {
        std::lock_guard lock(open_mutex());
        if (std::exchange(state().told_not_saved, true)) {
            return;
        }
    }
    platform::show_message(platform::MessageKind::warning, platform::load_string(k_text_not_saved));
}

}  // namespace

ChangeGroup::ChangeGroup() : batch_(std::make_unique<platform::WriteBatch>()) {}

ChangeGroup::~ChangeGroup() {
    note_written(batch_->commit());
}

void open_settings() {
    key();
}

void close_settings() {
    std::lock_guard lock(open_mutex());
    if (state().key) {
        platform::registry::flush();
    }
    state().key.close();
    state().opened = false;
    state().told_not_saved = false;  // the next run is told again
}

std::uint32_t get_dword(std::u16string_view name, std::uint32_t default_value) {
    return key().query_dword(name).value_or(default_value);
}

std::int32_t get_number(std::u16string_view name, std::int32_t default_value, std::int32_t low,
                        std::int32_t high) {
    const auto stored =
        static_cast<std::int32_t>(get_dword(name, static_cast<std::uint32_t>(default_value)));
    return std::clamp(stored, low, high);
}

bool get_bool(std::u16string_view name, bool default_value) {
    return get_dword(name, default_value ? 1 : 0) != 0;
}

std::u16string get_string(std::u16string_view name, std::size_t capacity,
                          std::u16string_view default_value) {
    const RegistryKey& k = key();
    if (!k) {
        return std::u16string(default_value);
    }
    const auto value = k.query(name);
    // The value must fit the caller's buffer of `capacity` characters, its
    // terminating zero included.
    if (!value || value->type != ValueType::sz || value->data.size() > capacity * 2) {
        return std::u16string(default_value);
    }
    return value->text();
}

void set_dword(std::u16string_view name, std::uint32_t value) {
    note_written(key().set_dword(name, value));
}

void set_bool(std::u16string_view name, bool value) {
    set_dword(name, value ? 1 : 0);
}

void set_string(std::u16string_view name, std::u16string_view text) {
    note_written(key().set_string(name, text));
}

void reset_all() {
    const RegistryKey& k = key();
    // The enumeration's name buffer holds 100 characters; a longer name ends
    // the walk as a failed enumeration would.
    constexpr std::size_t k_name_capacity = 100;
    while (const auto name = k.value_name(0)) {
        if (name->size() >= k_name_capacity || !k.remove_value(*name)) {
            break;
        }
    }
}

}  // namespace tarvo::settings
