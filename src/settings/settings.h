#pragma once

// The settings store: every option and every piece of remembered state lives
// as a named value under HKEY_CURRENT_USER\Software\Tarvo\GisTarvo. Nothing is
// cached: a read goes to the registry with the caller's default, a change is
// written at once. Values of the wrong type or size read as the default.
// A change that cannot be saved (a full disk) is told to the user once per
// run.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tarvo::platform {
class WriteBatch;
}

namespace tarvo::settings {

inline constexpr std::u16string_view k_settings_key = u"Software\\Tarvo\\GisTarvo";

// Creates or opens the key. Without a key every read answers its default and
// every write does nothing. Reads and writes open the key on first use.
void open_settings();
void close_settings();

std::uint32_t get_dword(std::u16string_view name, std::uint32_t default_value);
bool get_bool(std::u16string_view name, bool default_value);
// A stored number read signed and kept within [low, high]: a value out of its
// range (a hand-edited or damaged registry) is taken as the nearest end, so
// no caller meets a number it was never meant to hold.
std::int32_t get_number(std::u16string_view name, std::int32_t default_value, std::int32_t low,
                        std::int32_t high);
// The stored text when it fits in `capacity` characters (terminating zero
// included); the default otherwise, or when the value is missing or not text.
std::u16string get_string(std::u16string_view name, std::size_t capacity,
                          std::u16string_view default_value = {});

void set_dword(std::u16string_view name, std::uint32_t value);
void set_bool(std::u16string_view name, bool value);
void set_string(std::u16string_view name, std::u16string_view text);

// Values set while a group lives are saved together, in one transaction,
// when it ends: values that change together cost one write.
class ChangeGroup {
  public:
    ChangeGroup();
    ~ChangeGroup();
    ChangeGroup(const ChangeGroup&) = delete;
    ChangeGroup& operator=(const ChangeGroup&) = delete;

  private:
    std::unique_ptr<platform::WriteBatch> batch_;
};

// Deletes every value of the key; sub-keys stay.
void reset_all();

}  // namespace tarvo::settings
