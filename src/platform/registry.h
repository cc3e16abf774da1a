#pragma once

// The device registry: keys under two hives, each holding typed values and
// sub-keys, kept in one SQLite database under the device root. Names compare
// without regard to case; values and sub-keys enumerate in the order they were
// created; every write is committed at once (several together in a
// WriteBatch), durable against the program's end at any moment.
//
// Key paths use the registry's own separator, the backslash:
//   RegistryKey::create(Hive::current_user, u"Software\\Tarvo\\GisTarvo")

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo::platform {

enum class Hive : int { current_user = 1, local_machine = 2 };

enum class ValueType : std::uint32_t { none = 0, sz = 1, binary = 3, dword = 4 };

struct RegistryValue {
    ValueType type = ValueType::none;
    std::vector<std::uint8_t> data;

    // The data read as UTF-16 text up to its terminating zero.
    std::u16string text() const;
};

class RegistryDatabase;

class RegistryKey {
  public:
    RegistryKey() = default;  // no key

    // Creates the key and every missing key on its path.
    static RegistryKey create(Hive hive, std::u16string_view path);
    // Opens an existing key; no key when it is missing.
    static RegistryKey open(Hive hive, std::u16string_view path);
    // Deletes the key with all its sub-keys and values.
    static bool remove(Hive hive, std::u16string_view path);

    bool is_open() const { return db_ != nullptr; }
    explicit operator bool() const { return is_open(); }
    void close();

    RegistryKey create_subkey(std::u16string_view path) const;
    RegistryKey open_subkey(std::u16string_view path) const;
    bool remove_subkey(std::u16string_view path) const;

    // Nothing when the key or the value does not exist.
    std::optional<RegistryValue> query(std::u16string_view name) const;
    std::optional<std::uint32_t> query_dword(std::u16string_view name) const;
    // The text up to its terminating zero; nothing unless the value is text.
    std::optional<std::u16string> query_string(std::u16string_view name) const;

    bool set(std::u16string_view name, ValueType type, std::span<const std::uint8_t> data) const;
    bool set_dword(std::u16string_view name, std::uint32_t value) const;
    // Stored with its terminating zero, as the device stores texts.
    bool set_string(std::u16string_view name, std::u16string_view text) const;
    bool set_binary(std::u16string_view name, std::span<const std::uint8_t> data) const;
    bool remove_value(std::u16string_view name) const;

    // Names by index in creation order; nothing past the last.
    std::optional<std::u16string> value_name(std::uint32_t index) const;
    std::optional<std::u16string> subkey_name(std::uint32_t index) const;

  private:
    RegistryKey(std::shared_ptr<RegistryDatabase> db, std::int64_t id)
        : db_(std::move(db)), id_(id) {}

    std::shared_ptr<RegistryDatabase> db_;
    std::int64_t id_ = 0;
};

// Values written while a batch lives are committed together when it ends
// (batches nest; the outermost one commits). Other threads' writes meanwhile
// join it.
class WriteBatch {
  public:
    WriteBatch();
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

    // Ends the batch now; false when its changes were not saved (without a
    // database there was nothing to save: true).
    bool commit();

  private:
    std::shared_ptr<RegistryDatabase> db_;
};

// The database behind the registry. The first use opens
// "<device root>/registry.db"; tests point it elsewhere. Opening also lays
// the read-only driver keys of the machine's serial devices.
namespace registry {
// A database file that is not a sound database (random bytes, cut short) is
// moved aside as "<name>.damaged" and a fresh one is used.
bool use_database(std::u16string_view file_path);
// Where this run put a damaged database aside; answered once.
std::optional<std::u16string> take_damaged_copy();
// Writes the log into the database and empties it (an orderly end).
bool flush();
// Replaces HKEY_LOCAL_MACHINE\Drivers\BuiltIn with the serial devices of now.
void refresh_serial_driver_keys();
}  // namespace registry

}  // namespace tarvo::platform
