/*
 * Runs one table of writes and expected reads against three ways of keeping a store: in memory, in
 * SQLite, and in SQLite closed and opened again before reading. Each case gets a new backend,
 * writes through Fresh, then reads through Settled. Since the table is shared, the backends are
 * held to the same behaviour, down to keys and texts with odd bytes.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/storage/memory_store.h"
#include "tests/engine/storage/store_test_helpers.h"

namespace engine::storage_tests {
namespace {

using namespace std::string_literals;

// An empty optional means the key holds no value of that type; with both empty the key must be
// missing altogether.
struct Expect {
    std::string key;
    std::optional<int> intValue;
    std::optional<std::string> textValue;
};

// The writes run in full before the first expectation is read, so each row describes the final
// state.
struct Case {
    const char* name;
    std::function<void(KeyValueStore&)> write;
    std::vector<Expect> expects;
};

// Texts with a NUL byte carry the s suffix, which keeps their full length; a plain literal would
// be cut at the NUL when turned into a string.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"an int reads back", [](KeyValueStore& s) { s.SetInt("coins", 1250); }, {{"coins", 1250, {}}}},
        {"the smallest int", [](KeyValueStore& s) { s.SetInt("low", INT_MIN); }, {{"low", INT_MIN, {}}}},
        {"the largest int", [](KeyValueStore& s) { s.SetInt("high", INT_MAX); }, {{"high", INT_MAX, {}}}},
        {"a text reads back", [](KeyValueStore& s) { s.SetString("name", "Ada"); }, {{"name", {}, "Ada"}}},
        {"an empty text is a value", [](KeyValueStore& s) { s.SetString("name", {}); }, {{"name", {}, ""}}},
        {"a text keeps every byte",
         [](KeyValueStore& s) { s.SetString("sign", "h\xc3\xa9llo 'q' \"dq\"\n\0tail"s); },
         {{"sign", {}, "h\xc3\xa9llo 'q' \"dq\"\n\0tail"s}}},
        {"the empty key is a key", [](KeyValueStore& s) { s.SetInt({}, 7); }, {{"", 7, {}}, {"x", {}, {}}}},
        {"a key is only bytes",
         [](KeyValueStore& s) {
             s.SetInt("progress", 3);
             // The quote and the SQL words must be stored as plain bytes, and the progress value
             // written before must still be there.
             s.SetString("'); DROP TABLE prefs; --", "x");
         },
         {{"progress", 3, {}}, {"'); DROP TABLE prefs; --", {}, "x"}}},
        {"keys differ by case", [](KeyValueStore& s) { s.SetInt("Level", 1); }, {{"Level", 1, {}}, {"level", {}, {}}}},
        {"keys differ by a NUL byte",
         [](KeyValueStore& s) { s.SetInt("a\0b"s, 2); },
         {{"a\0b"s, 2, {}}, {"a", {}, {}}, {"a\0c"s, {}, {}}}},
        {"a missing key holds nothing", [](KeyValueStore&) {}, {{"coins", {}, {}}}},
        {"an int replaces an int",
         [](KeyValueStore& s) {
             s.SetInt("stage", 1);
             s.SetInt("stage", 2);
         },
         {{"stage", 2, {}}}},
        {"a text replaces an int and the int reads as the default",
         [](KeyValueStore& s) {
             s.SetInt("stage", 5);
             // A key holds one value of one type, so this write must also remove the int.
             s.SetString("stage", "five");
         },
         {{"stage", {}, "five"}}},
        {"an int replaces a text and the text reads as the default",
         [](KeyValueStore& s) {
             s.SetString("stage", "five");
             s.SetInt("stage", 5);
         },
         {{"stage", 5, {}}}},
        {"DeleteKey removes that key only",
         [](KeyValueStore& s) {
             s.SetInt("a", 1);
             s.SetString("b", "x");
             s.DeleteKey("a");
         },
         {{"a", {}, {}}, {"b", {}, "x"}}},
        {"DeleteKey of a missing key changes nothing",
         [](KeyValueStore& s) {
             s.SetInt("a", 1);
             s.DeleteKey("b");
         },
         {{"a", 1, {}}, {"b", {}, {}}}},
        {"DeleteAll removes every key",
         [](KeyValueStore& s) {
             s.SetInt("a", 1);
             s.SetString("b", "x");
             s.DeleteAll();
         },
         {{"a", {}, {}}, {"b", {}, {}}}},
        {"writes after DeleteAll stay",
         [](KeyValueStore& s) {
             s.SetInt("a", 1);
             s.DeleteAll();
             s.SetString("a", "back");
         },
         {{"a", {}, "back"}}},
    };
    return cases;
}

struct MemoryBackend {
    // Nothing is cleared here: the store is empty because the test makes a new backend for every
    // case.
    KeyValueStore& Fresh() { return store; }
    KeyValueStore& Settled() { return store; }
    MemoryStore store;
};

struct SqliteBackend {
    // Must run before Settled, which dereferences the store opened here.
    KeyValueStore& Fresh() {
        store = OpenStore(folder.path);
        return *store;
    }
    KeyValueStore& Settled() { return *store; }
    // Declared before the store, so it is destroyed after it and the folder outlives the open
    // file.
    TempFolder folder;
    std::unique_ptr<SqliteStore> store;
};

// Reads through a second opening of the file, as the next run of the game would.
struct ReopenedSqliteBackend : SqliteBackend {
    // Hides the base method rather than overriding it, which works because the test calls it on
    // the concrete type.
    KeyValueStore& Settled() {
        // Lets go of the first store before the second opens. Assignment alone would open the new
        // one while the old was still alive.
        store.reset();
        store = OpenStore(folder.path);
        return *store;
    }
};

template <typename Backend>
class KeyValueStoreTest : public ::testing::Test {};

struct BackendNames {
    template <typename Backend>
    static std::string GetName(int) {
        // Types are compared exactly, so the reopened backend does not match its base class and
        // falls through to the last name.
        if constexpr (std::is_same_v<Backend, MemoryBackend>) return "Memory";
        if constexpr (std::is_same_v<Backend, SqliteBackend>) return "Sqlite";
        return "SqliteReopened";
    }
};

using Backends = ::testing::Types<MemoryBackend, SqliteBackend, ReopenedSqliteBackend>;
TYPED_TEST_SUITE(KeyValueStoreTest, Backends, BackendNames);

TYPED_TEST(KeyValueStoreTest, HoldsWhatTheTableSays) {
    // Neither fallback appears as a value in the table, so a returned default cannot pass for a
    // stored value.
    constexpr int otherInt = -99;
    const std::string otherText = "(default)";
    for (const Case& c : Cases()) {
        TypeParam backend;
        c.write(backend.Fresh());
        const KeyValueStore& store = backend.Settled();
        for (const Expect& e : c.expects) {
            SCOPED_TRACE(std::string(c.name) + ", key " + e.key);
            EXPECT_EQ(store.FindInt(e.key), e.intValue);
            EXPECT_EQ(store.FindString(e.key), e.textValue);
            // Each optional counts as true when it holds something, whatever that is, so an empty
            // text still means the key exists.
            EXPECT_EQ(store.HasKey(e.key), e.intValue || e.textValue);
            // Where a text has replaced the int, intValue is empty and the read must give -99.
            EXPECT_EQ(store.GetInt(e.key, otherInt), e.intValue.value_or(otherInt));
            EXPECT_EQ(store.GetString(e.key, otherText), e.textValue.value_or(otherText));
        }
    }
}

}  // namespace
}  // namespace engine::storage_tests
