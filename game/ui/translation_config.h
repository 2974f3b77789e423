#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/asset.h"
#include "engine/data/field_visitor.h"
#include "engine/scene/scene.h"

namespace wirecity {

// Which column of the table a device language starts with.
struct DeviceLanguageCode {
    std::string language;  // as the device tells it: "fr", or "fr-ca" for a region of its own
    std::string code;      // a column of the table: "fr-fr"

    void Reflect(engine::FieldVisitor& v) {
        v("language", language);
        v("code", code);
    }
};

using LanguageData = std::map<std::string, std::string, std::less<>>;

// Where the table breaks its format: the line (from 1) and what is wrong there.
struct TranslationTableFault {
    size_t line = 1;
    std::string reason;

    std::string Text() const { return "line " + std::to_string(line) + ": " + reason; }
};

// The translation table: one column per language, one line per key, fields split by ";".
class TranslationConfig final : public engine::Asset {
public:
    std::string translationCSV;  // the table's file below the content folder
    std::vector<DeviceLanguageCode> expectedLanguages;

    void Reflect(engine::FieldVisitor& v) override {
        v("translationCSV", translationCSV);
        v("expectedLanguages", expectedLanguages);
    }

    // The table's text; the installer reads it from translationCSV.
    void SetTableText(std::string text);
    // The texts of a language, or those of "en-us" when the table has no such column.
    const LanguageData& GetLanguageData(std::string_view languageKey);
    const std::vector<std::string>& GetSupportedLanguages();

    // The first line of the table that breaks its format, or nothing when it is sound.
    std::optional<TranslationTableFault> FirstFault() const;

private:
    void BuildDatabase();

    std::string _tableText;
    bool _built = false;
    std::map<std::string, LanguageData, std::less<>> _languageDatabase;
    std::vector<std::string> _supportedLanguages;
};

// Registers the translation table, read from the content folder.
class TranslationInstaller final : public engine::Installer {
public:
    TranslationConfig* translationConfig = nullptr;

    void Reflect(engine::FieldVisitor& v) override { v("translationConfig", translationConfig); }
    void InstallBindings(engine::Container& container) override;
};

}  // namespace wirecity
