#pragma once
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Saved counters stop at the ends of their range instead of wrapping round.
constexpr int AddSaturating(int value, int delta) {
    const int64_t sum = int64_t(value) + int64_t(delta);
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return int(sum);
}

// The player's saved state: integer and text values under text keys.
// Every write outside a group of writes is durable when the call returns.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    virtual std::optional<int> FindInt(std::string_view key) const = 0;
    virtual std::optional<std::string> FindString(std::string_view key) const = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;

    // Writes made while a group is open reach the store together when the outermost group
    // closes, so a crash between them never keeps half of one change (gold spent, skin not
    // owned). Reads inside see the group's own writes.
    virtual void BeginWriteGroup() {}
    virtual void EndWriteGroup() {}

    class WriteGroup {
    public:
        explicit WriteGroup(KeyValueStore& store) : _store(store) { _store.BeginWriteGroup(); }
        ~WriteGroup() { _store.EndWriteGroup(); }
        WriteGroup(const WriteGroup&) = delete;
        WriteGroup& operator=(const WriteGroup&) = delete;

    private:
        KeyValueStore& _store;
    };

    // A key holding the other kind reads as the default.
    int GetInt(std::string_view key, int defaultValue = 0) const { return FindInt(key).value_or(defaultValue); }
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const {
        auto v = FindString(key);
        return v ? *v : std::string(defaultValue);
    }
};

}  // namespace engine
