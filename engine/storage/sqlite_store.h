#pragma once
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/storage/key_value_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The player's store on disk: the table prefs in profile.db of a profile folder.
// Each write is a transaction of its own, synced to disk before the call returns, unless it is
// one of a group of writes, which is synced when the group ends.
// A read or write that fails later (disk full, file taken away) is logged as an error;
// the read then finds nothing and the write is lost.
class SqliteStore final : public KeyValueStore {
public:
    // Opens profileDir/profile.db, creating the folder and the file when missing.
    // A file that is not a store of ours (not SQLite, damaged, or a prefs table of another
    // layout) is moved aside with a warning in the log, and the store starts empty.
    // When no store can be opened (the folder cannot be made or written, the file cannot be
    // read, is read-only or is held by another program), returns nullptr and sets error to a
    // line naming the path and why; the file is then left as it is.
    static std::unique_ptr<SqliteStore> Open(const std::filesystem::path& profileDir, std::string& error);

    // Copies every key of profileDir/profile.db into into, reading the file without writing
    // anything beside it (for a profile that cannot be written). False with error when the
    // file is missing, unreadable or not a store of ours.
    static bool ReadInto(const std::filesystem::path& profileDir, KeyValueStore& into, std::string& error);

    // The free name a damaged file moves to at time when: file.corrupt-20261223T081500Z,
    // or that name with -2, -3, ... when it, or its -wal, -shm or -journal, is taken.
    static std::filesystem::path CorruptCopyPath(const std::filesystem::path& file,
                                                 std::chrono::system_clock::time_point when);

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    const std::filesystem::path& File() const { return _file; }

    std::optional<int> FindInt(std::string_view key) const override;
    std::optional<std::string> FindString(std::string_view key) const override;
    void SetInt(std::string_view key, int value) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    // One transaction from the outermost begin to its end; a group that cannot begin leaves
    // each write its own, as outside a group.
    void BeginWriteGroup() override;
    void EndWriteGroup() override;

private:
    enum class Verdict;
    struct Readiness;

    explicit SqliteStore(std::filesystem::path file);
    Readiness Ready();
    bool Query(sqlite3_stmt* statement, std::string_view key) const;
    void Write(sqlite3_stmt* statement, int bindResult, std::string_view what, std::optional<std::string_view> key);

    std::filesystem::path _file;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _findInt = nullptr;
    sqlite3_stmt* _findString = nullptr;
    sqlite3_stmt* _hasKey = nullptr;
    sqlite3_stmt* _setInt = nullptr;
    sqlite3_stmt* _setString = nullptr;
    sqlite3_stmt* _deleteKey = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;
    int _groupDepth = 0;
    bool _inTransaction = false;
};

}  // namespace engine
