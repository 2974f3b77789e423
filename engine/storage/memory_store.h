#pragma once
#include <functional>
#include <map>
#include <string>
#include <variant>

#include "engine/storage/key_value_store.h"

namespace engine {

// A store that lives as long as the object: for tests and headless runs.
class MemoryStore final : public KeyValueStore {
public:
    std::optional<int> FindInt(std::string_view key) const override;
    std::optional<std::string> FindString(std::string_view key) const override;
    void SetInt(std::string_view key, int value) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;

private:
    std::map<std::string, std::variant<int, std::string>, std::less<>> _values;
};

}  // namespace engine
