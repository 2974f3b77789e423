#pragma once
#include <filesystem>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/data/asset.h"
#include "engine/data/load_error.h"

namespace engine {

// Authored content under one folder, by resource path without extension ("configs/segments").
// Parsed documents and loaded assets are cached and owned here for the whole run.
class TemplateCache;

class Resources {
public:
    explicit Resources(std::filesystem::path contentRoot);
    ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    const std::filesystem::path& root() const { return _root; }
    std::filesystem::path FileOf(std::string_view resourcePath) const;
    // The file's name for messages, relative to the working folder where possible.
    std::string DisplayName(std::string_view resourcePath) const;
    // The same for a file below the content folder by its own name ("translations/table.csv").
    std::string DisplayFile(std::string_view relativeFile) const;
    bool Exists(std::string_view resourcePath) const;
    // Whether a path named by content stays inside the content folder: relative, without "..",
    // and of names the file system can hold.
    static bool IsInside(std::string_view relativeFile);
    // Documents larger than this are refused rather than read.
    static constexpr size_t kMaxFileBytes = size_t(16) << 20;
    // True while the asset is being loaded, as when an asset it refers to refers back to it.
    bool IsLoading(std::string_view resourcePath) const {
        return std::find(_loading.begin(), _loading.end(), resourcePath) != _loading.end();
    }

    // The parsed JSON document of a resource; throws LoadError.
    const nlohmann::json& Json(std::string_view resourcePath);
    // A configuration asset, created by the document's "type"; throws LoadError.
    Asset& LoadAsset(std::string_view resourcePath);
    template <class T>
    T& Load(std::string_view resourcePath) {
        Asset& asset = LoadAsset(resourcePath);
        if (auto* typed = dynamic_cast<T*>(&asset)) return *typed;
        throw LoadError(DisplayName(resourcePath), "/type", "an asset of another type");
    }
    // A file below the content folder, by its relative file name ("translations/table.csv");
    // throws LoadError naming referrer and pointer when the name leaves the folder.
    std::string ReadText(std::string_view relativeFile, const std::string& referrer = {},
                         const std::string& pointer = {}) const;
    // Templates prepared for instancing, kept for the run like the documents they come from.
    TemplateCache& templates();

private:
    std::filesystem::path _root;
    std::filesystem::path _displayRoot;  // the root as messages show it
    std::map<std::string, std::unique_ptr<nlohmann::json>, std::less<>> _documents;
    std::map<std::string, std::unique_ptr<Asset>, std::less<>> _assets;
    std::vector<std::string> _loading;  // assets being loaded, to report cycles
    std::unique_ptr<TemplateCache> _templates;
};

}  // namespace engine
