/*
 * Checks what the SQLite store leaves on disk and how it treats the file it finds: a healthy file
 * is kept, a damaged one is renamed with its companions and replaced by an empty store, and an
 * unusable folder is only reported. Most tests prepare a temporary folder with raw bytes or SQL,
 * open the store on it, then inspect the result through a second connection, the folder listing
 * and the captured log. Raw preparation has to come before the store opens, and a store has to be
 * closed before its file is compared byte for byte or opened afresh.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/memory_store.h"
#include "tests/engine/storage/store_test_helpers.h"

namespace engine::storage_tests {
namespace {

namespace fs = std::filesystem;
using Table = std::vector<std::vector<std::string>>;

// Compared as text with what SQLite keeps in sqlite_master, so a change of spacing or case here
// fails the layout test just as a changed column would.
constexpr const char* prefsLayout =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK(kind IN ('int','text')), value)";

// Files in folder whose names start with prefix, sorted.
std::vector<std::string> FilesStartingWith(const fs::path& folder, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix)) names.push_back(name);
    }
    // Directory iteration has no set order, while callers rely on a copy coming right before its
    // companions.
    std::sort(names.begin(), names.end());
    return names;
}

// Builds a valid store of known page size and returns its bytes for the caller to spoil. The page
// size is set before the table exists, since it only takes effect simply on a new database. At 300
// rows of 100 characters the values alone take 30000 bytes, more than the three pages of 4096 that
// the damage cases touch.
std::string OurStoreWithRows(const fs::path& file, int rows) {
    Exec(file, ("PRAGMA page_size = 4096; " + std::string(prefsLayout) +
                "; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(rows) +
                ") INSERT INTO prefs SELECT 'key' || i, 'text', printf('%.100c', 'x') FROM n;")
                   .c_str());
    return ReadBytes(file);
}

TEST(SqliteStore, WritesTheAgreedLayoutInANewFolder) {
    TempFolder folder;
    const fs::path profile = folder.path / "nested" / "profile";
    const fs::path file = profile / "profile.db";
    {
        auto store = OpenStore(profile);
        EXPECT_EQ(store->File(), file);
        store->SetInt("coins", 1250);
        store->SetString("name", "Ada");
        // The store is still open here, so this second connection also proves that the writes are
        // committed and visible to others. The text primary key makes SQLite add an index of its
        // own, which the query leaves out.
        EXPECT_EQ(Rows(file, "SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_autoindex%'"),
                  (Table{{"table", "prefs", prefsLayout}}));
        EXPECT_EQ(Rows(file, "SELECT key, kind, typeof(value), value FROM prefs ORDER BY key"),
                  (Table{{"coins", "int", "integer", "1250"}, {"name", "text", "text", "Ada"}}));
        // Write-ahead logging is recorded in the database file, so a connection that did not ask
        // for it reports it too.
        EXPECT_EQ(Rows(file, "PRAGMA journal_mode"), (Table{{"wal"}}));
    }
    EXPECT_EQ(Rows(file, "PRAGMA integrity_check"), (Table{{"ok"}}));
}

// One way to spoil a store and the traces expected afterwards. The make function runs before the
// store opens, and whatever it leaves in profile.db must turn up unchanged in the copy.
struct Damage {
    const char* name;
    // Puts a damaged profile.db (and maybe its companions) in the folder.
    std::function<void(const fs::path& file)> make;
    // A piece of the single log line, not the whole of it, because the line also names the file
    // and its copy.
    const char* reason;
    // Suffixes of the files moved along with the database, in sorted order because they are
    // compared with a sorted listing.
    std::vector<std::string> companions;
};

TEST(SqliteStore, MovesADamagedFileAsideAndStartsEmpty) {
    const std::vector<Damage> damages = {
        {"text instead of a database",
         [](const fs::path& file) { WriteBytes(file, std::string(3000, 'z')); }, "file is not a database", {}},
        {"a prefs table of another layout",
         [](const fs::path& file) {
             Exec(file, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT);"
                        "INSERT INTO prefs VALUES('coins', '9');");
         },
         "its prefs table is laid out as CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT)", {}},
        {"a prefs table without the kind check",
         [](const fs::path& file) {
             Exec(file, "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value);"
                        "INSERT INTO prefs VALUES('coins', 'int', 9);");
         },
         "its prefs table is laid out as", {}},
        {"a trigger that eats every write",
         [](const fs::path& file) {
             // The row goes in before the trigger exists, since RAISE(IGNORE) drops an insert
             // without an error. A store that accepted this file would lose new keys silently.
             Exec(file, (std::string(prefsLayout) + "; INSERT INTO prefs VALUES('coins', 'int', 9);"
                         "CREATE TRIGGER eat BEFORE INSERT ON prefs BEGIN SELECT RAISE(IGNORE); END;").c_str());
         },
         "it holds what changes its writes: trigger eat", {}},
        {"an index that refuses equal values",
         [](const fs::path& file) {
             // Two keys may well hold the same value, which this index would refuse, so the file
             // is rejected although its table has the right layout.
             Exec(file, (std::string(prefsLayout) + "; CREATE UNIQUE INDEX once ON prefs(value);").c_str());
         },
         "it holds what changes its writes: index once", {}},
        {"pages overwritten",
         [](const fs::path& file) {
             std::string bytes = OurStoreWithRows(file, 300);
             // Fills bytes 4096 to 12287, the second and third pages. The first page with the
             // header and schema stays whole, so the file still looks like a database and only the
             // integrity check finds the damage.
             std::fill(bytes.begin() + 4096, bytes.begin() + 3 * 4096, '\xa5');
             WriteBytes(file, bytes);
         },
         "integrity check says: ", {}},
        {"cut short",
         [](const fs::path& file) { WriteBytes(file, OurStoreWithRows(file, 300).substr(0, 3 * 4096)); },
         "", {}},
        {"garbage with a write-ahead log and its index",
         [](const fs::path& file) {
             WriteBytes(file, "not a database");
             // Appending to a copy of the path with += adds no separator, which gives
             // profile.db-wal beside the database and not a file inside it.
             WriteBytes(fs::path(file) += "-wal", "old log");
             WriteBytes(fs::path(file) += "-shm", "old index");
         },
         "file is not a database", {"-shm", "-wal"}},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        TempFolder folder;
        const fs::path file = folder.path / "profile.db";
        damage.make(file);
        // Read before opening, because afterwards the name profile.db belongs to the fresh store.
        const std::string bytes = ReadBytes(file);

        LogCapture log;
        // Stamps for the moments around opening, as a folder with nothing in the way names them.
        const auto stamped = [&](std::chrono::system_clock::time_point when) {
            return SqliteStore::CorruptCopyPath(folder.path / "elsewhere" / "profile.db", when).filename().string();
        };
        const std::string earliest = stamped(std::chrono::system_clock::now());
        auto store = OpenStore(folder.path);
        const std::string latest = stamped(std::chrono::system_clock::now());

        const auto aside = FilesStartingWith(folder.path, "profile.db.corrupt-");
        ASSERT_EQ(aside.size(), 1 + damage.companions.size());
        // The copy of the database sorts first, since its name is the beginning of its companions'
        // names.
        const std::string& asideName = aside.front();
        EXPECT_EQ(ReadBytes(folder.path / asideName), bytes);
        for (size_t i = 0; i < damage.companions.size(); ++i) {
            EXPECT_EQ(aside[i + 1], asideName + damage.companions[i]);
        }
        // The stamp has a fixed width and runs from year to second, so comparing names as text
        // compares times. Two bounds are needed because the clock may pass into another second
        // while the store opens.
        EXPECT_LE(earliest, asideName);
        EXPECT_LE(asideName, latest);

        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(file.string()), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(asideName), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(damage.reason), std::string::npos) << log.lines[0];

        // These keys come from the damaged files, coins from the SQL scripts and key1 from the
        // generated rows, so finding either would mean that old content had leaked into the new
        // store.
        EXPECT_FALSE(store->HasKey("coins"));
        EXPECT_FALSE(store->HasKey("key1"));
        store->SetInt("coins", 3);
        // Closed first, so that the value below comes from the file through a new opening and not
        // from the store that wrote it.
        store.reset();
        EXPECT_EQ(OpenStore(folder.path)->GetInt("coins"), 3);
        EXPECT_EQ(log.lines.size(), 1u) << "the fresh store opens without complaint";
    }
}

TEST(SqliteStore, KeepsEveryDamagedFileItFinds) {
    TempFolder folder;
    const fs::path file = folder.path / "profile.db";
    const std::vector<std::string> garbage = {std::string(100, 'a'), std::string(200, 'b'), std::string(300, 'c')};
    for (const std::string& bytes : garbage) {
        WriteBytes(file, bytes);
        // The returned store is a temporary that closes at the end of the statement, before the
        // next round overwrites the file. The openings usually fall within the same second, so the
        // copies would clash unless each got a free name.
        OpenStore(folder.path);
    }
    std::vector<std::string> kept;
    for (const std::string& name : FilesStartingWith(folder.path, "profile.db.corrupt-")) {
        kept.push_back(ReadBytes(folder.path / name));
    }
    // Sorted by content, because the listing follows the names. The garbage runs of a, b and c are
    // already in that order.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, garbage);
}

TEST(SqliteStore, KeepsAFileThatIsStillOurs) {
    struct Kept {
        const char* name;
        std::string script;
        // Zero stands for a missing key, which GetInt reports as 0 when nothing was stored.
        int coins;
    };
    const std::string ours = std::string(prefsLayout) + "; INSERT INTO prefs VALUES('coins', 'int', 9);";
    const std::vector<Kept> files = {
        {"an empty file", "", 0},
        {"our table", ours, 9},
        {"our table beside another", ours + "CREATE TABLE notes(text TEXT);", 9},
    };
    for (const Kept& kept : files) {
        SCOPED_TRACE(kept.name);
        TempFolder folder;
        Exec(folder.path / "profile.db", kept.script.c_str());
        LogCapture log;
        EXPECT_EQ(OpenStore(folder.path)->GetInt("coins"), kept.coins);
        EXPECT_TRUE(log.lines.empty());
        EXPECT_TRUE(FilesStartingWith(folder.path, "profile.db.corrupt-").empty());
    }
}

struct Unopenable {
    const char* name;
    // Makes the folder unusable; returns the profile folder to open.
    std::function<fs::path(const fs::path& root)> make;
    // Set for cases that depend on file modes, which do not bind the superuser and would let the
    // store open.
    bool needsPermissions = false;
};

TEST(SqliteStore, ReportsAStoreItCannotOpen) {
    const std::vector<Unopenable> cases = {
        {"the profile folder is a file",
         [](const fs::path& root) {
             WriteBytes(root / "profile", "x");
             return root / "profile";
         }},
        {"the profile folder is inside a file",
         [](const fs::path& root) {
             WriteBytes(root / "profile", "x");
             return root / "profile" / "inner";
         }},
        {"profile.db is a folder",
         [](const fs::path& root) {
             fs::create_directories(root / "profile" / "profile.db");
             return root / "profile";
         }},
        {"the profile folder is read-only",
         [](const fs::path& root) {
             fs::create_directory(root / "profile");
             chmod((root / "profile").c_str(), 0555);
             return root / "profile";
         },
         true},
        {"profile.db is read-only",
         [](const fs::path& root) {
             fs::create_directory(root / "profile");
             Exec(root / "profile" / "profile.db", prefsLayout);
             chmod((root / "profile" / "profile.db").c_str(), 0444);
             return root / "profile";
         },
         true},
    };
    for (const Unopenable& c : cases) {
        SCOPED_TRACE(c.name);
        // Permissions do not stop the superuser.
        if (c.needsPermissions && geteuid() == 0) continue;
        TempFolder folder;
        const fs::path profile = c.make(folder.path);
        LogCapture log;
        std::string error;
        EXPECT_EQ(SqliteStore::Open(profile, error), nullptr);
        // The message has to name the folder that was asked for, so that a player's report shows
        // where the store should have been.
        EXPECT_NE(error.find(profile.string()), std::string::npos) << error;
        EXPECT_TRUE(log.lines.empty()) << "nothing is moved aside for a folder that is only unusable";
        // In two cases the profile path is a file or lies inside one, and listing it would throw.
        if (fs::is_directory(profile)) {
            EXPECT_TRUE(FilesStartingWith(profile, "profile.db.corrupt-").empty());
        }
        // Gives the owner write access to the folder again, without which the entries inside it
        // could not be deleted.
        chmod((folder.path / "profile").c_str(), 0755);
    }
}

TEST(SqliteStore, ReadsAStoreWithoutWritingBesideIt) {
    TempFolder folder;
    {
        auto store = OpenStore(folder.path);
        store->SetInt("Stage", 3);
        store->SetString("name", "Ada");
    }
    // The store went out of scope above, so its writes have left the write-ahead log and the bytes
    // of the main file are settled.
    const std::string before = ReadBytes(folder.path / "profile.db");
    MemoryStore copy;
    std::string error;
    ASSERT_TRUE(SqliteStore::ReadInto(folder.path, copy, error)) << error;
    EXPECT_EQ(copy.GetInt("Stage"), 3);
    EXPECT_EQ(copy.GetString("name"), "Ada");
    EXPECT_EQ(ReadBytes(folder.path / "profile.db"), before);

    TempFolder empty;
    // A folder without a store is an error and not an empty result, and the message names the file
    // that was looked for.
    EXPECT_FALSE(SqliteStore::ReadInto(empty.path, copy, error));
    EXPECT_NE(error.find((empty.path / "profile.db").string()), std::string::npos) << error;
    WriteBytes(empty.path / "profile.db", std::string(3000, 'z'));
    EXPECT_FALSE(SqliteStore::ReadInto(empty.path, copy, error));
    EXPECT_NE(error.find("not a database"), std::string::npos) << error;
}

TEST(SqliteStore, PicksAFreeNameForADamagedFile) {
    using namespace std::chrono;
    // The extra 700 milliseconds show that the stamp is cut to whole seconds and not rounded up:
    // the name still ends in 081500Z.
    const auto when = sys_days{year{2026} / 12 / 23} + hours{8} + minutes{15} + seconds{0} + milliseconds{700};
    const std::string base = "profile.db.corrupt-20261223T081500Z";
    // Each case lists the files already present, then the name expected. A number is skipped if
    // its companion file exists even when the plain name is free, since the companions are renamed
    // alongside: with the base, -2 and -3-shm present the answer is -4. The base name is tried
    // first, so a lone -2 does not matter.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, base},
        {{base}, base + "-2"},
        {{base + "-wal"}, base + "-2"},
        {{base + "-journal"}, base + "-2"},
        {{base, base + "-2", base + "-3-shm"}, base + "-4"},
        {{base + "-2"}, base},
    };
    for (const auto& [taken, expected] : cases) {
        TempFolder folder;
        for (const std::string& name : taken) WriteBytes(folder.path / name, "");
        EXPECT_EQ(SqliteStore::CorruptCopyPath(folder.path / "profile.db", when), folder.path / expected);
    }
}

TEST(SqliteStore, AGroupOfWritesReachesTheFileWhenItsOutermostGroupEnds) {
    TempFolder folder;
    const auto file = folder.path / "profile.db";
    const auto store = OpenStore(folder.path);
    // Reads through another connection, which sees committed rows only. This is what separates a
    // write still held by the group from one that has reached the file.
    const auto saved = [&] { return Rows(file, "SELECT key, value FROM prefs ORDER BY key"); };
    {
        const KeyValueStore::WriteGroup outer(*store);
        store->SetInt("Gold", 900);
        {
            const KeyValueStore::WriteGroup inner(*store);
            store->SetInt("UnlockedCableSkins", 2);
        }
        // The lookup goes through the store's own connection, so it finds the value although the
        // file does not show it yet.
        EXPECT_EQ(store->FindInt("UnlockedCableSkins"), 2) << "the group reads its own writes";
        EXPECT_EQ(saved(), (std::vector<std::vector<std::string>>{})) << "an inner group's end commits nothing";
    }
    // The outer group was destroyed at the brace above, and both writes appear together, including
    // the one from the inner group.
    EXPECT_EQ(saved(), (std::vector<std::vector<std::string>>{{"Gold", "900"}, {"UnlockedCableSkins", "2"}}));
    store->SetInt("Gold", 800);
    // Rows come back ordered by key, so Gold is in front of UnlockedCableSkins.
    EXPECT_EQ(saved().front(), (std::vector<std::string>{"Gold", "800"})) << "a write outside a group is its own";
}

}  // namespace
}  // namespace engine::storage_tests
