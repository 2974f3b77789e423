/*
 * Gives the storage tests short ways to open a store, write raw files and run SQL on a database
 * file independently of the store. Failures turn into exceptions that carry the SQLite message, so
 * a test can use a result without checking it first. The SQL helpers open and close a connection
 * per call, so they hold no lock between calls and see only what the store has committed.
 */
#pragma once
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/storage/sqlite_store.h"
#include "tests/support/temp_folder.h"

namespace engine::storage_tests {

using wirecity::testing::ReadBytes;
using wirecity::testing::TempFolder;

inline std::unique_ptr<SqliteStore> OpenStore(const std::filesystem::path& profileDir) {
    std::string error;
    auto store = SqliteStore::Open(profileDir, error);
    if (!store) throw std::runtime_error(error);
    return store;
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    // The stream is a temporary, so it is flushed and closed by the end of the statement and the
    // file can be opened right after.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Every row of sql run on file by a connection of its own, each column as text ("NULL" for null).
inline std::vector<std::vector<std::string>> Rows(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::vector<std::vector<std::string>> rows;
    sqlite3_stmt* statement = nullptr;
    int result = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    // A failed prepare skips the loop with its error code. After a row the result is set back to
    // OK so that stepping goes on, and a full run ends with SQLITE_DONE, the one value accepted
    // below.
    while (result == SQLITE_OK && (result = sqlite3_step(statement)) == SQLITE_ROW) {
        auto& row = rows.emplace_back();
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
            // The byte count is asked for after the text, as SQLite requires for a matching
            // length, and it keeps text with zero bytes whole.
            row.emplace_back(text ? std::string(text, size_t(sqlite3_column_bytes(statement, i))) : "NULL");
        }
        result = SQLITE_OK;
    }
    // Copied before the connection closes, because the message belongs to it.
    const std::string message = sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    if (result != SQLITE_DONE) throw std::runtime_error(file.string() + ": " + sql + ": " + message);
    return rows;
}

// Runs a script of statements on file by a connection of its own.
inline void Exec(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    int result = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (result == SQLITE_OK) result = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    const std::string message = sqlite3_errmsg(db);
    sqlite3_close(db);
    if (result != SQLITE_OK) throw std::runtime_error(file.string() + ": " + sql + ": " + message);
}

}  // namespace engine::storage_tests
