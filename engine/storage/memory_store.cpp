/*
 * Keeps integers and texts in one in-memory map, where each key holds a single value of either
 * kind.
 */
#include "engine/storage/memory_store.h"

namespace engine {

std::optional<int> MemoryStore::FindInt(std::string_view key) const {
    const auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    // A key holding text gives the same empty result as a missing key.
    if (const int* value = std::get_if<int>(&it->second)) return *value;
    return std::nullopt;
}

std::optional<std::string> MemoryStore::FindString(std::string_view key) const {
    const auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    if (const std::string* value = std::get_if<std::string>(&it->second)) return *value;
    return std::nullopt;
}

// Replaces whatever the key held, text included, so FindString finds nothing there afterwards.
void MemoryStore::SetInt(std::string_view key, int value) { _values.insert_or_assign(std::string(key), value); }

void MemoryStore::SetString(std::string_view key, std::string_view value) {
    _values.insert_or_assign(std::string(key), std::string(value));
}

// True for either kind, so FindInt can still come back empty.
bool MemoryStore::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

// A missing key is left as a no-op.
void MemoryStore::DeleteKey(std::string_view key) {
    const auto it = _values.find(key);
    if (it != _values.end()) _values.erase(it);
}

void MemoryStore::DeleteAll() { _values.clear(); }

}  // namespace engine
