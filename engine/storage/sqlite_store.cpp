/*
 * Keeps key-value pairs in one SQLite table and replaces a file it cannot accept as its own. Open
 * makes the folder, and Ready opens the connection, inspects the file and prepares one statement
 * per operation; a damaged file is moved aside and a second round starts on a new one. Afterwards
 * the finds and HasKey go through Query and the changes through Write, each under a Rewind that
 * resets the shared statement. ReadInto stands apart: it uses a read-only connection of its own
 * and copies the rows into another store.
 */
#include "engine/storage/sqlite_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/format.h"
#include "engine/core/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* profileFileName = "profile.db";
// Serves both to create the table and to check an existing one, so any change here beyond spacing
// makes Ready judge files with the earlier layout as damaged, and Open moves them aside.
constexpr std::string_view prefsTable =
    "prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK(kind IN ('int','text')), value)";
// A trigger, or an index on prefs beyond the one SQLite makes for its key, changes what a write
// does (drops it, refuses it); tables of other programs beside ours are left alone.
constexpr const char* extraSchemaQuery =
    "SELECT type || ' ' || name FROM sqlite_master WHERE type = 'trigger' OR (type = 'index' AND "
    "tbl_name = 'prefs' COLLATE NOCASE AND name <> 'sqlite_autoindex_prefs_1') LIMIT 1";
// The files SQLite keeps beside a database; they belong to it and move with it.
constexpr std::array<const char*, 3> companionSuffixes = {"-wal", "-shm", "-journal"};
// Another program holding the file (a second game, a debugging tool) gets this long to let go.
constexpr int busyTimeoutMs = 1000;

// Lets two CREATE statements be compared whatever their spacing or line breaks; letter case and
// quoting still count.
std::string WithoutSpaces(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c))) out += c;
    }
    return out;
}

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
    fs::path out = path;
    out += suffix;
    return out;
}

// A dangling link counts as taken: renaming onto it would replace it.
bool Taken(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

// The stamp has 16 characters for a four-digit year, as in 20261223T081500Z, so it fits the buffer
// with its terminator.
std::string UtcStamp(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Moves file and whichever companions it has to target; on failure says why in error.
bool MoveAside(const fs::path& file, const fs::path& target, std::string& error) {
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) {
        error = "cannot move " + file.string() + " to " + target.string() + ": " + ec.message();
        return false;
    }
    for (const char* suffix : companionSuffixes) {
        // Companions are named by appending to the whole file name, so profile.db gives
        // profile.db-wal; a missing one is skipped.
        const fs::path from = WithSuffix(file, suffix);
        if (!Taken(from)) continue;
        // A journal left behind would be replayed into the fresh file.
        fs::rename(from, WithSuffix(target, suffix), ec);
        if (ec) {
            error = "cannot move " + from.string() + " beside " + target.string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // An empty view may carry no pointer, which SQLite would bind as NULL.
    const char* data = text.empty() ? "" : text.data();
    return sqlite3_bind_text64(statement, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Unbinds and rewinds a statement when a call is done with it, so nothing keeps the caller's text.
class Rewind {
public:
    explicit Rewind(sqlite3_stmt* statement) : _statement(statement) {}
    ~Rewind() {
        // The reset also ends the read or write the statement still has open, and makes column
        // pointers invalid, so callers copy values and log errors before this runs.
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
    }
    Rewind(const Rewind&) = delete;
    Rewind& operator=(const Rewind&) = delete;

private:
    sqlite3_stmt* _statement;
};

// The first column of the first row of sql, or nullopt when there is none; result is SQLite's code.
std::optional<std::string> QueryText(sqlite3* db, const char* sql, int& result) {
    sqlite3_stmt* statement = nullptr;
    result = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    std::optional<std::string> text;
    if (result == SQLITE_OK) {
        result = sqlite3_step(statement);
        if (result == SQLITE_ROW) {
            const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            // A NULL column becomes an empty string, which keeps nullopt for the case of no row at
            // all.
            text = chars ? chars : "";
            result = SQLITE_OK;
        } else if (result == SQLITE_DONE) {
            result = SQLITE_OK;
        }
    }
    // Reached on failure too: finalizing a null statement does nothing.
    sqlite3_finalize(statement);
    return text;
}

// A file path as the path of a file: URI, with the characters a URI gives meaning escaped.
std::string UriPath(const fs::path& file) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(file, ec);
    const std::string path = (ec ? file : absolute).string();
    std::string out;
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c == ' ') {
            // Room for the percent sign, two hex digits and the terminator: "a b#1" becomes
            // "a%20b%231".
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        } else {
            out += char(c);
        }
    }
    return out;
}

}  // namespace

// Damaged lets Open move the file aside and try once more; Failed makes it give up and leave the
// file in place.
enum class SqliteStore::Verdict { Ready, Damaged, Failed };

// A default-made value means success, which is what the empty braces at the end of Ready return.
struct SqliteStore::Readiness {
    Verdict verdict = Verdict::Ready;
    std::string reason;
};

SqliteStore::SqliteStore(fs::path file) : _file(std::move(file)) {}

// Statements go before the connection, because sqlite3_close refuses to close while any is left.
// Those Ready never reached are null, which finalize accepts.
SqliteStore::~SqliteStore() {
    for (sqlite3_stmt* statement : {_findInt, _findString, _hasKey, _setInt, _setString, _deleteKey, _deleteAll}) {
        sqlite3_finalize(statement);
    }
    sqlite3_close(_db);
}

// Checks come before setup, so a file that fails them is not first switched to another journal or
// given a table. On any early return the members set so far stay for the destructor to release.
SqliteStore::Readiness SqliteStore::Ready() {
    // Only SQLite's own verdict on the bytes marks a file as damaged; anything else (locks,
    // permissions, input and output errors) may pass, and the player's file is left alone.
    const auto trouble = [this](int result) {
        // Extended codes carry the primary code in their low byte: 779, a corrupt index, gives 779
        // & 0xff = 11, which is SQLITE_CORRUPT.
        const int primary = result & 0xff;
        const bool damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
        return Readiness{damaged ? Verdict::Damaged : Verdict::Failed,
                         _db ? sqlite3_errmsg(_db) : sqlite3_errstr(result)};
    };

    // SQLite usually hands back a connection even when opening fails; it supplies the message and
    // is closed by the destructor.
    int result = sqlite3_open_v2(_file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (result != SQLITE_OK) return trouble(result);
    sqlite3_extended_result_codes(_db, 1);
    // SQLite quietly falls back to read-only when a file is write-protected, so a successful open
    // does not prove that writes will work.
    if (sqlite3_db_readonly(_db, "main") == 1) return {Verdict::Failed, "the file is read-only"};
    sqlite3_busy_timeout(_db, busyTimeoutMs);

    // Opening reads little or nothing of the file, so one that is not SQLite at all normally shows
    // up here, as SQLITE_NOTADB. The argument 1 ends the check at the first problem.
    const auto integrity = QueryText(_db, "PRAGMA integrity_check(1)", result);
    if (result != SQLITE_OK) return trouble(result);
    // A missing row also differs from "ok", and is then reported as "nothing".
    if (integrity != "ok") {
        std::string findings = integrity.value_or("nothing");
        std::replace(findings.begin(), findings.end(), '\n', ' ');
        return {Verdict::Damaged, "integrity check says: " + findings};
    }

    const auto schema = QueryText(
        _db, "SELECT sql FROM sqlite_master WHERE type IN ('table', 'view') AND name = 'prefs' COLLATE NOCASE",
        result);
    if (result != SQLITE_OK) return trouble(result);
    // SQLite stores the statement without IF NOT EXISTS, so the text expected here leaves it out
    // although the creation below uses it. A view named prefs fails the comparison too, and no
    // schema at all means the table is still to be made.
    if (schema && WithoutSpaces(*schema) != WithoutSpaces("CREATE TABLE " + std::string(prefsTable))) {
        return {Verdict::Damaged, "its prefs table is laid out as " + *schema};
    }
    const auto extra = QueryText(_db, extraSchemaQuery, result);
    if (result != SQLITE_OK) return trouble(result);
    if (extra) return {Verdict::Damaged, "it holds what changes its writes: " + *extra};

    // Durable at commit with either journal; the write-ahead log syncs less per write.
    const char* setup = "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;";
    result = sqlite3_exec(_db, setup, nullptr, nullptr, nullptr);
    if (result == SQLITE_OK && !schema) {
        // Another program may have made the table since we looked.
        const std::string create = "CREATE TABLE IF NOT EXISTS " + std::string(prefsTable);
        result = sqlite3_exec(_db, create.c_str(), nullptr, nullptr, nullptr);
    }
    if (result != SQLITE_OK) return trouble(result);

    // Prepared only once the table exists, since preparing against a missing table fails. The kind
    // filter makes FindInt miss a key saved as text and the reverse, while HasKey accepts both.
    // Replacing on the primary key keeps one row per key, so saving text under a key that held an
    // int drops the int.
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&_findInt, "SELECT value FROM prefs WHERE key = ?1 AND kind = 'int'"},
        {&_findString, "SELECT value FROM prefs WHERE key = ?1 AND kind = 'text'"},
        {&_hasKey, "SELECT 1 FROM prefs WHERE key = ?1"},
        {&_setInt, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, 'int', ?2)"},
        {&_setString, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, 'text', ?2)"},
        {&_deleteKey, "DELETE FROM prefs WHERE key = ?1"},
        {&_deleteAll, "DELETE FROM prefs"},
    };
    for (const auto& [statement, sql] : statements) {
        result = sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
        if (result != SQLITE_OK) return trouble(result);
    }
    return {};
}

std::unique_ptr<SqliteStore> SqliteStore::Open(const fs::path& profileDir, std::string& error) {
    std::error_code ec;
    fs::create_directories(profileDir, ec);
    if (ec) {
        error = "cannot make the profile folder " + profileDir.string() + ": " + ec.message();
        return nullptr;
    }
    // SQLite writes its journal beside the file, and says little when it cannot.
    if (access(profileDir.c_str(), W_OK | X_OK) != 0) {
        error = "cannot write in the profile folder " + profileDir.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    const fs::path file = profileDir / profileFileName;
    // The first round may find a damaged file and move it away; the second works on a new file,
    // and damage there is an error, so nothing is moved twice.
    for (bool fresh : {false, true}) {
        // The constructor is private, so std::make_unique could not call it.
        std::unique_ptr<SqliteStore> store(new SqliteStore(file));
        const Readiness readiness = store->Ready();
        if (readiness.verdict == Verdict::Ready) return store;
        if (readiness.verdict == Verdict::Failed || fresh) {
            error = "cannot open the profile store " + file.string() + ": " + readiness.reason;
            return nullptr;
        }
        // Keep the damaged set exactly as found.
        sqlite3_db_config(store->_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // Closes the connection before the renames, so SQLite does not hold the files while their
        // names change.
        store.reset();
        const fs::path target = CorruptCopyPath(file, std::chrono::system_clock::now());
        if (!MoveAside(file, target, error)) return nullptr;
        Log::Warning("profile store " + file.string() + " is not a store of ours (" + readiness.reason +
                     "); moved it to " + target.string() + " and starting with an empty store");
    }
    return nullptr;
}

bool SqliteStore::ReadInto(const fs::path& profileDir, KeyValueStore& into, std::string& error) {
    const fs::path file = profileDir / profileFileName;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        error = "no profile store at " + file.string();
        return false;
    }
    // A folder that cannot be written also cannot hold SQLite's shared-memory file; the
    // immutable form reads the file as it lies.
    for (const char* options : {"?mode=ro", "?immutable=1"}) {
        sqlite3* db = nullptr;
        const std::string uri = "file:" + UriPath(file) + options;
        int result = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        sqlite3_stmt* rows = nullptr;
        if (result == SQLITE_OK) {
            const auto extra = QueryText(db, extraSchemaQuery, result);
            // The query that makes Ready reject a file rejects it here too, before any row is
            // read.
            if (result == SQLITE_OK && extra) result = SQLITE_CORRUPT;
        }
        if (result == SQLITE_OK) result = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &rows, nullptr);
        // Rows are gathered here first and handed over only after a complete read, so an attempt
        // that breaks off halfway leaves into untouched.
        std::vector<std::tuple<std::string, bool, sqlite3_int64, std::string>> found;
        while (result == SQLITE_OK) {
            const int step = sqlite3_step(rows);
            if (step == SQLITE_DONE) break;
            if (step != SQLITE_ROW) {
                result = step;
                break;
            }
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
            const auto* kind = reinterpret_cast<const char*>(sqlite3_column_text(rows, 1));
            // SQLite allows NULL in a TEXT primary key, so both columns are checked before use.
            if (!key || !kind) continue;
            const bool isInt = std::string_view(kind) == "int";
            if (isInt && sqlite3_column_type(rows, 2) != SQLITE_INTEGER) continue;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(rows, 2));
            // The byte count is asked for after the text, as it must describe that form, and it
            // keeps zero bytes inside a value.
            found.emplace_back(key, isInt, sqlite3_column_int64(rows, 2),
                               text ? std::string(text, size_t(sqlite3_column_bytes(rows, 2))) : std::string());
        }
        if (result != SQLITE_OK) error = "cannot read the profile store " + file.string() + ": " +
                                         (db ? sqlite3_errmsg(db) : sqlite3_errstr(result));
        sqlite3_finalize(rows);
        sqlite3_close(db);
        // Goes on to the next way of opening; when the last one fails too, the loop ends and the
        // method returns false.
        if (result != SQLITE_OK) continue;
        for (const auto& [key, isInt, number, text] : found) {
            // Numbers an int cannot hold are left out rather than cut down: 3000000000 is skipped
            // where int has 32 bits.
            if (!isInt) into.SetString(key, text);
            else if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max()) into.SetInt(key, int(number));
        }
        return true;
    }
    return false;
}

fs::path SqliteStore::CorruptCopyPath(const fs::path& file, std::chrono::system_clock::time_point when) {
    const std::string base = file.string() + ".corrupt-" + UtcStamp(when);
    const auto free = [](const fs::path& candidate) {
        if (Taken(candidate)) return false;
        // MoveAside renames the companions to these names as well, and a rename would replace a
        // file already there.
        for (const char* suffix : companionSuffixes) {
            if (Taken(WithSuffix(candidate, suffix))) return false;
        }
        return true;
    };
    fs::path candidate = base;
    for (int n = 2; !free(candidate); ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

// On true the statement stands on the found row, so the caller must read its columns before its
// Rewind goes out of scope.
bool SqliteStore::Query(sqlite3_stmt* statement, std::string_view key) const {
    int result = BindText(statement, 1, key);
    if (result == SQLITE_OK) result = sqlite3_step(statement);
    if (result == SQLITE_ROW) return true;
    // SQLITE_DONE only means that the key is absent, which is not logged.
    if (result != SQLITE_DONE) {
        Log::Error("profile store: cannot read " + JsonQuote(key) + " from " + _file.string() + ": " +
                   sqlite3_errmsg(_db));
    }
    return false;
}

void SqliteStore::Write(sqlite3_stmt* statement, int bindResult, std::string_view what,
                        std::optional<std::string_view> key) {
    // Taking the bind result lets a failed bind be logged in the same place as a failed step,
    // without running the statement. Success is SQLITE_DONE, as these statements return no rows.
    const int result = bindResult == SQLITE_OK ? sqlite3_step(statement) : bindResult;
    if (result != SQLITE_DONE) {
        const std::string subject = key ? std::string(" ").append(JsonQuote(*key)) : std::string();
        Log::Error("profile store: cannot " + std::string(what) + subject + " in " + _file.string() + ": " +
                   sqlite3_errmsg(_db));
    }
}

std::optional<int> SqliteStore::FindInt(std::string_view key) const {
    const Rewind rewind(_findInt);
    if (!Query(_findInt, key) || sqlite3_column_type(_findInt, 0) != SQLITE_INTEGER) return std::nullopt;
    const sqlite3_int64 value = sqlite3_column_int64(_findInt, 0);
    // A value outside the range of int counts as not found instead of being cut to a wrong number.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
    return int(value);
}

std::optional<std::string> SqliteStore::FindString(std::string_view key) const {
    const Rewind rewind(_findString);
    if (!Query(_findString, key)) return std::nullopt;
    // Read as text first: the byte count is only right for the form last asked for.
    const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(_findString, 0));
    // A row whose value is NULL reads as not found here, though HasKey still reports the key.
    if (!chars) return std::nullopt;
    return std::string(chars, size_t(sqlite3_column_bytes(_findString, 0)));
}

bool SqliteStore::HasKey(std::string_view key) const {
    const Rewind rewind(_hasKey);
    return Query(_hasKey, key);
}

void SqliteStore::SetInt(std::string_view key, int value) {
    const Rewind rewind(_setInt);
    int result = BindText(_setInt, 1, key);
    // Skipped after a failed first bind, so that Write gets the first error.
    if (result == SQLITE_OK) result = sqlite3_bind_int(_setInt, 2, value);
    Write(_setInt, result, "save", key);
}

void SqliteStore::SetString(std::string_view key, std::string_view value) {
    const Rewind rewind(_setString);
    int result = BindText(_setString, 1, key);
    if (result == SQLITE_OK) result = BindText(_setString, 2, value);
    Write(_setString, result, "save", key);
}

void SqliteStore::DeleteKey(std::string_view key) {
    const Rewind rewind(_deleteKey);
    // Deleting a key that is not there also ends in SQLITE_DONE, so it logs nothing.
    Write(_deleteKey, BindText(_deleteKey, 1, key), "delete", key);
}

void SqliteStore::DeleteAll() {
    const Rewind rewind(_deleteAll);
    Write(_deleteAll, SQLITE_OK, "delete every key", std::nullopt);
}

void SqliteStore::BeginWriteGroup() {
    // Only the outermost call begins a transaction. The depth is raised even if that fails, so the
    // matching ends still pair up.
    if (_groupDepth++ > 0) return;
    // Immediate: the write lock is taken now, so the commit cannot meet another writer's.
    if (sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
        _inTransaction = true;
    } else {
        Log::Error("profile store: cannot begin a group of writes in " + _file.string() + ": " + sqlite3_errmsg(_db) +
                   "; writing them one by one");
    }
}

void SqliteStore::EndWriteGroup() {
    // For begin, begin, end, end the depth runs 1, 2, 1, 0 and only the last end commits. The test
    // for zero comes first so that a stray end cannot push the depth below it.
    if (_groupDepth == 0 || --_groupDepth > 0 || !_inTransaction) return;
    _inTransaction = false;
    if (sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Log::Error("profile store: cannot save a group of writes in " + _file.string() + ": " + sqlite3_errmsg(_db));
        // A failed commit can leave the transaction open; rolling back gives up the whole group,
        // so that later writes are not caught in it.
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

}  // namespace engine
