/*
 * Turns a text table into one key-to-text map per language and checks its format. The installer
 * hands over the text, rejects it on the first fault and only then registers the config. The maps
 * are built later, on the first query, and kept until the text is replaced.
 */
#include "game/ui/translation_config.h"

#include <set>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/data/load_error.h"
#include "engine/scene/resources.h"
#include "engine/scene/type_registry.h"

namespace wirecity {

ENGINE_REGISTER_ASSET(TranslationConfig);
ENGINE_REGISTER_COMPONENT(TranslationInstaller);

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines = engine::Split(text, '\n');
    for (auto& line : lines) {
        // Files with Windows line ends leave a carriage return on each line, which would otherwise
        // become part of the last column's name and texts.
        if (!line.empty() && line.back() == '\r') line.pop_back();
    }
    // A final line feed ends the last line rather than starting an empty one.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

}  // namespace

// Drops everything built from the old text, so the next query builds again. References returned
// earlier by GetLanguageData must not be used after this.
void TranslationConfig::SetTableText(std::string text) {
    _tableText = std::move(text);
    _built = false;
    _languageDatabase.clear();
    _supportedLanguages.clear();
}

void TranslationConfig::BuildDatabase() {
    if (_built) return;
    // Set before the empty check, so an empty table counts as built too and isn't split again on
    // each query.
    _built = true;
    const auto lines = Lines(_tableText);
    if (lines.empty()) return;
    const auto header = engine::Split(lines[0], ';');
    // Column 0 holds the keys, so languages start at 1. With the header "key;en-us;fr-fr", the
    // line "PLAY;Play;Jouer" puts PLAY=Play into "en-us" and PLAY=Jouer into "fr-fr".
    for (size_t column = 1; column < header.size(); ++column) {
        LanguageData data;
        for (size_t i = 1; i < lines.size(); ++i) {
            const auto fields = engine::Split(lines[i], ';');
            if (fields.empty() || column >= fields.size()) continue;  // reported by FirstFault
            data.emplace(fields[0], fields[column]);
        }
        _languageDatabase[header[column]] = std::move(data);
        // Kept in header order, which the map would lose; stepping through the languages follows
        // this list.
        _supportedLanguages.push_back(header[column]);
    }
}

const LanguageData& TranslationConfig::GetLanguageData(std::string_view languageKey) {
    BuildDatabase();
    auto it = _languageDatabase.find(languageKey);
    if (it == _languageDatabase.end()) it = _languageDatabase.find("en-us");
    // The function returns a reference, so the fallback for a table without "en-us" has to outlive
    // the call.
    static const LanguageData empty;
    return it == _languageDatabase.end() ? empty : it->second;
}

const std::vector<std::string>& TranslationConfig::GetSupportedLanguages() {
    BuildDatabase();
    return _supportedLanguages;
}

// Works on the raw text and leaves the built maps alone, so it can run before the first query.
// Checks go from top to bottom and stop at the first fault.
std::optional<TranslationTableFault> TranslationConfig::FirstFault() const {
    const auto lines = Lines(_tableText);
    if (lines.empty()) return TranslationTableFault{1, "the table is empty"};
    const auto header = engine::Split(lines[0], ';');
    bool hasEnglish = false;
    for (size_t i = 1; i < header.size(); ++i) hasEnglish = hasEnglish || header[i] == "en-us";
    if (!hasEnglish) return TranslationTableFault{1, "the header has no \"en-us\" column"};
    std::set<std::string, std::less<>> keys;
    for (size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty()) return TranslationTableFault{i + 1, "an empty line"};
        const auto fields = engine::Split(lines[i], ';');
        // Only missing fields are a fault; fields beyond the header's width pass and are never
        // read by BuildDatabase.
        if (fields.size() < header.size()) {
            return TranslationTableFault{i + 1, std::to_string(fields.size()) + " fields where the header has " +
                                                    std::to_string(header.size())};
        }
        if (!keys.insert(fields[0]).second) {
            return TranslationTableFault{i + 1, "the key \"" + fields[0] + "\" is repeated"};
        }
    }
    return std::nullopt;
}

void TranslationInstaller::InstallBindings(engine::Container& container) {
    if (!translationConfig) return;
    auto& resources = scene().resources();
    const std::string& file = translationConfig->translationCSV;
    const std::string& config = translationConfig->resourcePath();
    translationConfig->SetTableText(
        resources.ReadText(file, config.empty() ? std::string() : resources.DisplayName(config), "/translationCSV"));
    // Throwing here, before Register, keeps a broken table out of the container.
    if (auto fault = translationConfig->FirstFault()) {
        throw engine::LoadError(resources.DisplayFile(file), "line " + std::to_string(fault->line),
                                "a sound translation table (" + fault->reason + ")");
    }
    container.Register(*translationConfig);
}

}  // namespace wirecity
