/*
 * Keeps a tree of keys and typed values in one SQLite file and serves the RegistryKey calls from
 * it. The static calls get the shared connection from system_database, which opens it on first
 * use; a key then holds that connection and a row id, so it stays with its database after
 * use_database has switched to another. Operations take the connection's mutex and run cached
 * statements, creating keys inside a transaction. A WriteBatch holds an outer transaction open,
 * which later writes join. Opening the database also rebuilds the serial driver keys from the
 * devices found.
 */
#include "platform/registry.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "platform/clock.h"
#include "platform/device_folders.h"
#include "platform/paths.h"
#include "platform/serial_devices.h"
#include "platform/text.h"

namespace tarvo::platform {

namespace {

constexpr const char* k_schema = R"sql(
CREATE TABLE IF NOT EXISTS keys(
    id       INTEGER PRIMARY KEY,
    parent   INTEGER REFERENCES keys(id) ON DELETE CASCADE,
    name     TEXT NOT NULL,
    folded   TEXT NOT NULL,
    readonly INTEGER NOT NULL DEFAULT 0,
    UNIQUE(parent, folded));
CREATE TABLE IF NOT EXISTS vals(
    id     INTEGER PRIMARY KEY,
    key    INTEGER NOT NULL REFERENCES keys(id) ON DELETE CASCADE,
    name   TEXT NOT NULL,
    folded TEXT NOT NULL,
    type   INTEGER NOT NULL,
    data   BLOB NOT NULL,
    UNIQUE(key, folded));
INSERT OR IGNORE INTO keys(id, parent, name, folded) VALUES
    (1, NULL, 'HKEY_CURRENT_USER', 'hkey_current_user'),
    (2, NULL, 'HKEY_LOCAL_MACHINE', 'hkey_local_machine');
)sql";

constexpr std::u16string_view k_serial_drivers_path = u"Drivers\\BuiltIn";

// The form in which names are compared. Writing and looking up must both use it, or a name stored
// in one case would not be found in another; the spelling itself is kept in the name column.
std::string folded_utf8(std::u16string_view name) {
    return to_utf8(fold_case(name));
}

// The components of a key path; empty components ("a\\\\b", a leading or
// trailing backslash) are skipped as the device skips them.
std::vector<std::u16string_view> split_key_path(std::u16string_view path) {
    // The parts are views into the caller's text. "\Drivers\\BuiltIn\" gives "Drivers" and
    // "BuiltIn"; a path of backslashes alone gives no parts, which find takes as the starting key
    // and the remove calls refuse.
    std::vector<std::u16string_view> parts;
    while (!path.empty()) {
        const auto cut = path.find(u'\\');
        const auto part = path.substr(0, cut);
        if (!part.empty()) {
            parts.push_back(part);
        }
        if (cut == std::u16string_view::npos) {
            break;
        }
        path.remove_prefix(cut + 1);
    }
    return parts;
}

// Prepared statements kept for the connection's life: settings are read on
// every use, and preparing costs several times what running takes. Keyed by
// the SQL text's address, so each call site keeps its own.
class StatementCache {
  public:
    // Holds a reference to the pointer, not its value: the cache is built while the pointer is
    // still null, and sqlite3_open_v2 fills it in later.
    explicit StatementCache(sqlite3*& db) : db_(db) {}
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;
    ~StatementCache() { clear(); }

    sqlite3_stmt* get(const char* sql) {
        // A new entry starts as null, and a failed prepare leaves it so, which makes the next use
        // try again. As the address is the key, sql must stay valid and unchanged as long as the
        // cache: string literals do.
        sqlite3_stmt*& stmt = statements_[sql];
        if (stmt == nullptr && sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt,
                                                  nullptr) != SQLITE_OK) {
            stmt = nullptr;
        }
        return stmt;
    }
    void clear() {
        for (auto& [sql, stmt] : statements_) {
            sqlite3_finalize(stmt);
        }
        statements_.clear();
    }

  private:
    sqlite3*& db_;
    std::map<const char*, sqlite3_stmt*> statements_;
};

// One use of a cached statement: reset and unbound again when it ends, so
// the next use starts clean. Uses never overlap: the connection's mutex is
// held around each operation.
class Statement {
  public:
    // When preparing failed, stmt_ is null: binding then does nothing and step() gives
    // SQLITE_ERROR, so callers need to check just the step. The columns may be read only after
    // SQLITE_ROW.
    Statement(StatementCache& cache, const char* sql) : stmt_(cache.get(sql)) {}
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() {
        if (stmt_ != nullptr) {
            // Several callers stop at the first row. Without the reset such a SELECT would stay
            // active and keep its read snapshot, which holds back checkpoints.
            sqlite3_reset(stmt_);
            sqlite3_clear_bindings(stmt_);
        }
    }

    // Parameters count from 1, the columns below from 0. Text and blobs are bound as
    // SQLITE_TRANSIENT, so SQLite copies them and a temporary such as folded_utf8(name) may be
    // passed.
    Statement& bind(int i, std::int64_t v) {
        if (stmt_)
            sqlite3_bind_int64(stmt_, i, v);
        return *this;
    }
    Statement& bind(int i, const std::string& v) {
        if (stmt_)
            sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind_blob(int i, std::span<const std::uint8_t> v) {
        // A zero-length blob must still be a blob, not NULL.
        static const std::uint8_t k_empty = 0;
        // An empty span may have a null pointer, which SQLite would bind as NULL, and the NOT NULL
        // data column would refuse the row.
        if (stmt_)
            sqlite3_bind_blob(stmt_, i, v.empty() ? &k_empty : v.data(), static_cast<int>(v.size()),
                              SQLITE_TRANSIENT);
        return *this;
    }

    // SQLITE_ROW, SQLITE_DONE or an error.
    int step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    bool run() { return step() == SQLITE_DONE; }

    std::int64_t column_int(int i) const { return sqlite3_column_int64(stmt_, i); }
    std::string column_text(int i) const {
        // The text is fetched before its length, since fetching may convert the value and change
        // the byte count.
        const auto* p = sqlite3_column_text(stmt_, i);
        return p ? std::string(reinterpret_cast<const char*>(p),
                               static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i)))
                 : std::string();
    }
    std::vector<std::uint8_t> column_blob(int i) const {
        const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, i));
        const auto n = static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i));
        // SQLite gives a null pointer for a zero-length blob, so an empty value comes back as an
        // empty vector.
        return p ? std::vector<std::uint8_t>(p, p + n) : std::vector<std::uint8_t>();
    }

  private:
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

// One connection shared by every thread of the process; the mutex keeps each
// operation's statements together. Writers in other processes are waited for.
class RegistryDatabase {
  public:
    // The open database, or nothing; `damaged` tells a file that is not a
    // sound database (random bytes, cut short) from one that cannot be opened.
    static std::shared_ptr<RegistryDatabase> open(const std::string& path, bool& damaged) {
        damaged = false;
        // The constructor is private, which rules out make_shared. On each early return below the
        // destructor closes the handle, which SQLite may hand out even when opening fails.
        auto db = std::shared_ptr<RegistryDatabase>(new RegistryDatabase());
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
        if (sqlite3_open_v2(path.c_str(), &db->db_, flags, nullptr) != SQLITE_OK) {
            return nullptr;
        }
        // Waits up to five seconds for a lock held by another connection before a statement fails
        // as busy.
        sqlite3_busy_timeout(db->db_, 5000);
        // WAL with normal sync: a committed value is in the log before the
        // commit returns, so it survives the program being killed at any
        // moment; only the checkpoints sync the disk (see on_commit).
        // The log is truncated back to a small size after each checkpoint.
        const bool set_up =
            db->exec("PRAGMA journal_mode=WAL") && db->exec("PRAGMA synchronous=NORMAL") &&
            db->exec("PRAGMA journal_size_limit=65536") &&
            db->exec("PRAGMA wal_autocheckpoint=0") && db->exec("PRAGMA foreign_keys=ON") &&
            db->is_sound() && db->exec(k_schema);
        if (!set_up) {
            // The low byte is the primary result code: the extended code 267 becomes 11,
            // SQLITE_CORRUPT. Other failures, such as a locked file, leave damaged false, so
            // open_global does not move the file aside.
            const int code = sqlite3_errcode(db->db_) & 0xFF;
            damaged = db->unsound_ || code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
            return nullptr;
        }
        sqlite3_wal_hook(db->db_, &RegistryDatabase::on_commit, db.get());
        return db;
    }

    RegistryDatabase(const RegistryDatabase&) = delete;
    RegistryDatabase& operator=(const RegistryDatabase&) = delete;
    ~RegistryDatabase() {
        // Finalized first, since sqlite3_close_v2 keeps a connection alive while it still has
        // statements.
        statements_.clear();
        sqlite3_close_v2(db_);
    }

    // The methods below do not take it themselves: the caller holds it around the whole operation,
    // including the reading of sqlite3_changes afterwards.
    std::mutex mutex;

    bool exec(const char* sql) {
        return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3* handle() const { return db_; }
    StatementCache& statements() { return statements_; }

    std::optional<std::int64_t> child(std::int64_t parent, std::u16string_view name) {
        Statement s(statements_, "SELECT id FROM keys WHERE parent = ? AND folded = ?");
        s.bind(1, parent).bind(2, folded_utf8(name));
        if (s.step() != SQLITE_ROW) {
            return std::nullopt;
        }
        return s.column_int(0);
    }

    bool is_readonly(std::int64_t id) {
        Statement s(statements_, "SELECT readonly FROM keys WHERE id = ?");
        s.bind(1, id);
        // A key that no longer exists counts as read-only, so writes through a key object whose
        // row was deleted are refused.
        return s.step() != SQLITE_ROW || s.column_int(0) != 0;
    }

    bool exists(std::int64_t id) {
        Statement s(statements_, "SELECT 1 FROM keys WHERE id = ?");
        s.bind(1, id);
        return s.step() == SQLITE_ROW;
    }

    std::optional<std::int64_t> find(std::int64_t from, std::u16string_view path) {
        std::int64_t id = from;
        // The starting key may have been deleted since its id was handed out. With an empty path
        // this check is the whole answer, and the start itself is returned.
        if (!exists(id)) {
            return std::nullopt;
        }
        for (auto part : split_key_path(path)) {
            const auto next = child(id, part);
            if (!next) {
                return std::nullopt;
            }
            id = *next;
        }
        return id;
    }

    // Creates the missing keys on the path; `force` lays out read-only keys.
    std::optional<std::int64_t> create(std::int64_t from, std::u16string_view path, bool readonly,
                                       bool force) {
        std::int64_t id = from;
        if (!exists(id)) {
            return std::nullopt;
        }
        for (auto part : split_key_path(path)) {
            // Existing keys are passed through unchanged: readonly marks just the keys made here,
            // and a read-only key on the way matters only if something is to be created directly
            // under it. A failure halfway leaves the keys made so far, so callers wrap this in
            // transaction().
            if (const auto next = child(id, part)) {
                id = *next;
                continue;
            }
            if (!force && is_readonly(id)) {
                return std::nullopt;
            }
            Statement s(statements_,
                        "INSERT INTO keys(parent, name, folded, readonly) VALUES(?, ?, ?, ?)");
            s.bind(1, id)
                .bind(2, to_utf8(part))
                .bind(3, folded_utf8(part))
                .bind(4, readonly ? 1 : 0);
            if (!s.run()) {
                return std::nullopt;
            }
            // The id column is the table's rowid, so this is the new key, under which the next
            // part is looked up.
            id = sqlite3_last_insert_rowid(db_);
        }
        return id;
    }

    bool remove_key(std::int64_t id, bool force) {
        if (id <= 2 || (!force && is_readonly(id))) {
            return false;  // the hives themselves stay
        }
        Statement s(statements_, "DELETE FROM keys WHERE id = ?");
        s.bind(1, id);
        // Counts the row named by id and not those removed by the cascade; 0 means that there was
        // no such key.
        return s.run() && sqlite3_changes(db_) > 0;
    }

    bool set_value(std::int64_t key, std::u16string_view name, ValueType type,
                   std::span<const std::uint8_t> data, bool force) {
        // Without force this refuses missing keys too, as is_readonly reports them as read-only.
        if (!force && is_readonly(key)) {
            return false;
        }
        // Rewriting a value keeps its place in the enumeration order.
        Statement s(statements_,
                    "INSERT INTO vals(key, name, folded, type, data) VALUES(?, ?, ?, ?, ?) "
                    "ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type, "
                    "data = excluded.data");
        // On a conflict just the type and data change, so the name keeps its first spelling:
        // writing "PORT" over "Port" still lists "Port".
        s.bind(1, key).bind(2, to_utf8(name)).bind(3, folded_utf8(name));
        s.bind(4, static_cast<std::int64_t>(type)).bind_blob(5, data);
        return s.run();
    }

    // Inside a batch the body joins the batch's transaction (a savepoint
    // keeps its own changes all or nothing); otherwise it is a transaction of
    // its own.
    bool transaction(const auto& body) {
        const bool nested = batch_depth_ > 0;
        // IMMEDIATE takes the write lock at the start, so the wait for another writer happens here
        // and not after the body has begun to read. If the batch's own BEGIN failed, the savepoint
        // starts a transaction itself, and its RELEASE commits it.
        if (!exec(nested ? "SAVEPOINT body" : "BEGIN IMMEDIATE")) {
            return false;
        }
        if (!body()) {
            exec(nested ? "ROLLBACK TO body" : "ROLLBACK");
            if (nested) {
                // ROLLBACK TO undoes the changes but leaves the savepoint standing; RELEASE takes
                // it off.
                exec("RELEASE body");
            }
            return false;
        }
        if (!exec(nested ? "RELEASE body" : "COMMIT")) {
            // A failed COMMIT can leave the transaction open, and the next BEGIN would then fail.
            exec(nested ? "ROLLBACK TO body" : "ROLLBACK");
            return false;
        }
        return true;
    }

    // Batches nest; the outermost one is a transaction committed at its end.
    bool begin_batch() {
        // The depth rises even when BEGIN fails, so each call is matched by one end_batch. It
        // belongs to the connection, so writes made by other threads in the meantime join the
        // batch as well.
        if (batch_depth_++ > 0) {
            return true;
        }
        batch_failed_ = !exec("BEGIN IMMEDIATE");
        return !batch_failed_;
    }
    bool end_batch() {
        // With two batches open, the first end takes the depth from 2 to 1 and commits nothing;
        // the second reaches 0 and commits. True from an inner end therefore does not yet mean
        // that the data is stored.
        if (batch_depth_ == 0 || --batch_depth_ > 0) {
            return true;
        }
        if (batch_failed_) {
            return true;  // no transaction began: each write committed (or failed) alone
        }
        if (!exec("COMMIT")) {
            exec("ROLLBACK");
            return false;
        }
        return true;
    }

    // Writes everything the log holds into the database and shrinks the log
    // to nothing; for an orderly end.
    bool flush() {
        // Counts as a checkpoint for on_commit's interval. The truncating kind waits for other
        // users of the file within the busy timeout, and fails while a batch is open on this
        // connection.
        last_checkpoint_ = tick_count();
        return sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr,
                                         nullptr) == SQLITE_OK;
    }

  private:
    RegistryDatabase() = default;

    // A database whose pages do not hold together is damaged, not empty.
    bool is_sound() {
        Statement s(statements_, "PRAGMA quick_check(1)");
        const int step = s.step();
        // The check gives the single row "ok" for a sound file and otherwise describes the first
        // problem found. If it gives no row at all, unsound_ stays false and open() judges by the
        // error code.
        unsound_ = step == SQLITE_ROW && s.column_text(0) != "ok";
        return step == SQLITE_ROW && !unsound_;
    }

    // Called by SQLite after every commit with the pages the log now holds.
    // A checkpoint syncs the log and the database (and the log again when it
    // is reused), so it runs at most every few seconds, whatever the number
    // of commits, unless the log outgrows its bound.
    static int on_commit(void* self, sqlite3* db, const char*, int pages) {
        auto& database = *static_cast<RegistryDatabase*>(self);
        const std::uint32_t now = tick_count();
        // Unsigned subtraction stays right when the tick count wraps: from 4294966296 to 500 is
        // 1500 ms, still under the limit.
        if (pages >= k_checkpoint_pages || now - database.last_checkpoint_ >= k_checkpoint_ms) {
            database.last_checkpoint_ = now;
            // The passive kind copies what it can without waiting for other readers or writers, so
            // a commit is not held up by them.
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        }
        // Another code would make the statement that committed report an error, so a failed
        // checkpoint is not passed on.
        return SQLITE_OK;
    }

    static constexpr int k_checkpoint_pages = 64;
    static constexpr std::uint32_t k_checkpoint_ms = 3000;

    sqlite3* db_ = nullptr;
    StatementCache statements_{db_};
    int batch_depth_ = 0;
    bool batch_failed_ = false;
    bool unsound_ = false;
    std::uint32_t last_checkpoint_ = tick_count();
};

namespace {

// Guards the GlobalDatabase. It is taken before a connection's mutex, as open_global lays the
// driver keys while it is held; code that holds a connection's mutex must not call
// system_database, or two threads could block each other.
std::mutex& global_mutex() {
    static std::mutex m;
    return m;
}

struct GlobalDatabase {
    std::shared_ptr<RegistryDatabase> db;
    std::string path;
    // Set before the first attempt and kept after a failure, so a database that cannot be opened
    // is not tried again at each access; use_database makes a new attempt.
    bool tried = false;
    // Where a damaged database was put aside, until someone asks.
    std::optional<std::string> damaged_copy;
};

GlobalDatabase& global() {
    static GlobalDatabase g;
    return g;
}

// Little-endian units with a closing zero, whatever the machine's byte order: "COM" becomes 43 00
// 4F 00 4D 00 00 00.
std::vector<std::uint8_t> utf16_bytes(std::u16string_view text) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve((text.size() + 1) * 2);
    for (char16_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

// Lowest byte first, as query_dword puts it together: 0x01020304 is stored as 04 03 02 01.
std::vector<std::uint8_t> dword_bytes(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}

void lay_serial_driver_keys(RegistryDatabase& db) {
    // Listed before the lock is taken, so other threads can use the settings while devices are
    // being looked for.
    const auto devices = serial_devices();
    std::lock_guard lock(db.mutex);
    // Removing and rebuilding are one transaction: readers see the old keys or the new ones, and a
    // failure at any device brings the old ones back.
    db.transaction([&] {
        if (const auto old = db.find(2, k_serial_drivers_path)) {
            db.remove_key(*old, true);
        }
        // Made read-only, so ordinary RegistryKey writes below this path are refused; that is also
        // why everything here passes force.
        const auto root = db.create(2, k_serial_drivers_path, true, true);
        if (!root) {
            return false;
        }
        for (const SerialDevice& d : devices) {
            const auto key = db.create(*root, d.key_name, true, true);
            if (!key) {
                return false;
            }
            const bool written =
                db.set_value(*key, u"Prefix", ValueType::sz, utf16_bytes(u"COM"), true) &&
                db.set_value(*key, u"Index", ValueType::dword,
                             dword_bytes(static_cast<std::uint32_t>(d.com)), true) &&
                db.set_value(*key, u"Dll", ValueType::sz, utf16_bytes(d.dll), true) &&
                db.set_value(*key, u"FriendlyName", ValueType::sz, utf16_bytes(d.friendly_name),
                             true);
            if (!written) {
                return false;
            }
        }
        return true;
    });
}

bool file_exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// "registry.db.damaged", or with a number when an older one is kept there.
std::string free_damaged_name(const std::string& path) {
    std::string name = path + ".damaged";
    // A log left under the name counts as taken too, since open_global's rename would replace it.
    // With "registry.db.damaged" present, the next try is "registry.db.damaged-2".
    for (int n = 2; file_exists(name) || file_exists(name + "-wal"); ++n) {
        name = path + ".damaged-" + std::to_string(n);
    }
    return name;
}

// A damaged database is moved aside with its log (never deleted: it is the
// user's data), and a fresh one takes its place.
std::shared_ptr<RegistryDatabase> open_global(const std::string& path,
                                              std::optional<std::string>& damaged_copy) {
    bool damaged = false;
    auto db = RegistryDatabase::open(path, damaged);
    if (!db && damaged) {
        const std::string aside = free_damaged_name(path);
        // By now the failed connection is closed. If the rename fails, the damaged file stays
        // where it is and no database is returned.
        if (std::rename(path.c_str(), aside.c_str()) == 0) {
            // SQLite finds the log by the database's name, so it must move along, or it would lie
            // beside the fresh database. The -shm file is just an index of the log that SQLite can
            // rebuild, so it is deleted.
            std::rename((path + "-wal").c_str(), (aside + "-wal").c_str());
            ::unlink((path + "-shm").c_str());
            damaged_copy = aside;
            db = RegistryDatabase::open(path, damaged);
        }
    }
    if (db) {
        lay_serial_driver_keys(*db);
    }
    return db;
}

std::shared_ptr<RegistryDatabase> system_database() {
    std::lock_guard lock(global_mutex());
    GlobalDatabase& g = global();
    if (!g.db && !g.tried) {
        g.tried = true;
        g.path = native_path(path_join(device_root(), u"registry.db"));
        g.db = open_global(g.path, g.damaged_copy);
    }
    return g.db;
}

std::int64_t hive_root(Hive hive) {
    return hive == Hive::current_user ? 1 : 2;
}

}  // namespace

namespace registry {

bool use_database(std::u16string_view file_path) {
    std::lock_guard lock(global_mutex());
    GlobalDatabase& g = global();
    g.path = native_path(file_path);
    // Keeps system_database from opening the default file if this one fails; until the next call
    // here, there is then no database.
    g.tried = true;
    g.db.reset();  // closed before a damaged file is moved aside
    g.damaged_copy.reset();
    g.db = open_global(g.path, g.damaged_copy);
    return g.db != nullptr;
}

std::optional<std::u16string> take_damaged_copy() {
    // Damage is noticed on opening, so the database is opened first if that has not been tried.
    // This comes before the lock because system_database takes the same mutex, which is not
    // recursive.
    system_database();
    std::lock_guard lock(global_mutex());
    // Taking the name clears it, so a damaged copy is reported once.
    std::optional<std::string> copy = std::exchange(global().damaged_copy, std::nullopt);
    return copy ? std::optional<std::u16string>(from_utf8(*copy)) : std::nullopt;
}

bool flush() {
    auto db = system_database();
    if (!db) {
        return false;
    }
    std::lock_guard lock(db->mutex);
    return db->flush();
}

void refresh_serial_driver_keys() {
    if (auto db = system_database()) {
        lay_serial_driver_keys(*db);
    }
}

}  // namespace registry

WriteBatch::WriteBatch() : db_(system_database()) {
    if (db_) {
        // The mutex is held just for the BEGIN, not for the life of the batch, so the writes in
        // between can take it themselves.
        std::lock_guard lock(db_->mutex);
        db_->begin_batch();
    }
}

WriteBatch::~WriteBatch() {
    // A batch left without commit() is committed too, not rolled back, but its result is lost;
    // callers who need to know call commit() first.
    commit();
}

bool WriteBatch::commit() {
    if (!db_) {
        return true;  // nothing was open, so nothing is lost here
    }
    std::lock_guard lock(db_->mutex);
    const bool committed = db_->end_batch();
    // Makes a second call, such as the destructor's, do nothing; otherwise it would end an outer
    // batch too early.
    db_.reset();
    return committed;
}

RegistryKey RegistryKey::create(Hive hive, std::u16string_view path) {
    auto db = system_database();
    if (!db) {
        return {};
    }
    std::lock_guard lock(db->mutex);
    std::optional<std::int64_t> id;
    // A key whose transaction did not commit does not exist.
    const bool committed = db->transaction(
        [&] { return (id = db->create(hive_root(hive), path, false, false)).has_value(); });
    // Inside a batch, committed means that the savepoint was released; the key is stored for good
    // when the outermost batch ends.
    return committed && id ? RegistryKey(db, *id) : RegistryKey();
}

RegistryKey RegistryKey::open(Hive hive, std::u16string_view path) {
    auto db = system_database();
    if (!db) {
        return {};
    }
    std::lock_guard lock(db->mutex);
    const auto id = db->find(hive_root(hive), path);
    return id ? RegistryKey(db, *id) : RegistryKey();
}

bool RegistryKey::remove(Hive hive, std::u16string_view path) {
    auto db = system_database();
    // A path without parts would name the hive itself.
    if (!db || split_key_path(path).empty()) {
        return false;
    }
    std::lock_guard lock(db->mutex);
    const auto id = db->find(hive_root(hive), path);
    return id && db->remove_key(*id, false);
}

void RegistryKey::close() {
    db_.reset();
    id_ = 0;
}

RegistryKey RegistryKey::create_subkey(std::u16string_view path) const {
    if (!db_) {
        return {};
    }
    std::lock_guard lock(db_->mutex);
    std::optional<std::int64_t> id;
    // The path is relative to this key. An empty one creates nothing and gives another object for
    // the same key, provided that it still exists.
    const bool committed =
        db_->transaction([&] { return (id = db_->create(id_, path, false, false)).has_value(); });
    return committed && id ? RegistryKey(db_, *id) : RegistryKey();
}

RegistryKey RegistryKey::open_subkey(std::u16string_view path) const {
    if (!db_) {
        return {};
    }
    std::lock_guard lock(db_->mutex);
    const auto id = db_->find(id_, path);
    return id ? RegistryKey(db_, *id) : RegistryKey();
}

bool RegistryKey::remove_subkey(std::u16string_view path) const {
    // An empty path would lead find back to this key and delete it instead of a subkey.
    if (!db_ || split_key_path(path).empty()) {
        return false;
    }
    std::lock_guard lock(db_->mutex);
    const auto id = db_->find(id_, path);
    return id && db_->remove_key(*id, false);
}

std::optional<RegistryValue> RegistryKey::query(std::u16string_view name) const {
    if (!db_) {
        return std::nullopt;
    }
    std::lock_guard lock(db_->mutex);
    Statement s(db_->statements(), "SELECT type, data FROM vals WHERE key = ? AND folded = ?");
    s.bind(1, id_).bind(2, folded_utf8(name));
    if (s.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return RegistryValue{static_cast<ValueType>(s.column_int(0)), s.column_blob(1)};
}

std::optional<std::uint32_t> RegistryKey::query_dword(std::u16string_view name) const {
    const auto v = query(name);
    // No conversion is attempted: another type or a length other than 4 reads as missing, and the
    // size check also covers the four indexes below.
    if (!v || v->type != ValueType::dword || v->data.size() != 4) {
        return std::nullopt;
    }
    // The bytes are widened before shifting, as a byte of 128 or more moved by 24 would not fit in
    // a signed int.
    return static_cast<std::uint32_t>(v->data[0]) | static_cast<std::uint32_t>(v->data[1]) << 8 |
           static_cast<std::uint32_t>(v->data[2]) << 16 |
           static_cast<std::uint32_t>(v->data[3]) << 24;
}

std::u16string RegistryValue::text() const {
    std::u16string text;
    // Stops at the first zero unit and ignores an odd last byte: 41 00 42 00 00 00 43 gives "AB".
    // Empty data gives empty text, as the test is written without a subtraction that could wrap.
    for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
        const auto c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (c == 0) {
            break;
        }
        text += c;
    }
    return text;
}

std::optional<std::u16string> RegistryKey::query_string(std::u16string_view name) const {
    const auto v = query(name);
    if (!v || v->type != ValueType::sz) {
        return std::nullopt;
    }
    return v->text();
}

bool RegistryKey::set(std::u16string_view name, ValueType type,
                      std::span<const std::uint8_t> data) const {
    if (!db_) {
        return false;
    }
    std::lock_guard lock(db_->mutex);
    return db_->set_value(id_, name, type, data, false);
}

bool RegistryKey::set_dword(std::u16string_view name, std::uint32_t value) const {
    return set(name, ValueType::dword, dword_bytes(value));
}

bool RegistryKey::set_string(std::u16string_view name, std::u16string_view text) const {
    // A text with a zero inside is stored whole, but text() reads it back only up to that zero.
    return set(name, ValueType::sz, utf16_bytes(text));
}

bool RegistryKey::set_binary(std::u16string_view name, std::span<const std::uint8_t> data) const {
    return set(name, ValueType::binary, data);
}

bool RegistryKey::remove_value(std::u16string_view name) const {
    if (!db_) {
        return false;
    }
    std::lock_guard lock(db_->mutex);
    // The DELETE below does not look at the flag itself, so it is checked here, under the same
    // lock.
    if (db_->is_readonly(id_)) {
        return false;
    }
    Statement s(db_->statements(), "DELETE FROM vals WHERE key = ? AND folded = ?");
    s.bind(1, id_).bind(2, folded_utf8(name));
    // The order matters: after a failed DELETE, sqlite3_changes would still hold the count of an
    // earlier statement. False also means that there was no such value.
    return s.run() && sqlite3_changes(db_->handle()) > 0;
}

std::optional<std::u16string> RegistryKey::value_name(std::uint32_t index) const {
    if (!db_) {
        return std::nullopt;
    }
    std::lock_guard lock(db_->mutex);
    // The index counts from 0 in order of creation. Removing a value moves the later ones down by
    // one, so a loop that deletes as it goes should keep asking for index 0.
    Statement s(db_->statements(),
                "SELECT name FROM vals WHERE key = ? ORDER BY id LIMIT 1 OFFSET ?");
    s.bind(1, id_).bind(2, static_cast<std::int64_t>(index));
    if (s.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return from_utf8(s.column_text(0));
}

std::optional<std::u16string> RegistryKey::subkey_name(std::uint32_t index) const {
    if (!db_) {
        return std::nullopt;
    }
    std::lock_guard lock(db_->mutex);
    // Lists direct children only, numbered like the values above; nothing is returned past the
    // last one, which ends an enumeration.
    Statement s(db_->statements(),
                "SELECT name FROM keys WHERE parent = ? ORDER BY id LIMIT 1 OFFSET ?");
    s.bind(1, id_).bind(2, static_cast<std::int64_t>(index));
    if (s.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return from_utf8(s.column_text(0));
}

}  // namespace tarvo::platform
