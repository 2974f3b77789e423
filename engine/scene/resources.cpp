#include "engine/scene/resources.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/data/json_field_reader.h"
#include "engine/scene/type_registry.h"

namespace engine {

Resources::Resources(std::filesystem::path contentRoot) : _root(std::move(contentRoot)) {}
Resources::~Resources() = default;

std::filesystem::path Resources::FileOf(std::string_view resourcePath) const {
    return _root / (std::string(resourcePath) + ".json");
}

std::string Resources::DisplayName(std::string_view resourcePath) const {
    if (auto it = _displayNames.find(resourcePath); it != _displayNames.end()) return it->second;
    std::error_code error;
    std::filesystem::path file = FileOf(resourcePath);
    std::filesystem::path relative = std::filesystem::relative(file, error);
    std::string name = !error && !relative.empty() && relative.native().rfind("..", 0) != 0 ? relative.string() : file.string();
    return _displayNames.emplace(std::string(resourcePath), std::move(name)).first->second;
}

bool Resources::Exists(std::string_view resourcePath) const {
    if (resourcePath.empty() || resourcePath.find("..") != std::string_view::npos) return false;
    if (_documents.find(resourcePath) != _documents.end()) return true;  // read already
    std::error_code error;
    return std::filesystem::is_regular_file(FileOf(resourcePath), error);
}

const nlohmann::json& Resources::Json(std::string_view resourcePath) {
    auto it = _documents.find(resourcePath);
    if (it != _documents.end()) return *it->second;
    const std::string name = DisplayName(resourcePath);
    // Paths come from content; they stay inside the content folder.
    if (resourcePath.empty() || resourcePath.find("..") != std::string_view::npos || resourcePath[0] == '/') {
        throw LoadError(name, "", "a resource path inside the content folder");
    }
    std::ifstream in(FileOf(resourcePath), std::ios::binary);
    if (!in) throw LoadError(name, "", "an existing, readable file");
    auto document = std::make_unique<nlohmann::json>(nlohmann::json::parse(in, nullptr, false));
    if (document->is_discarded()) throw LoadError(name, "", "valid JSON");
    return *_documents.emplace(std::string(resourcePath), std::move(document)).first->second;
}

Asset& Resources::LoadAsset(std::string_view resourcePath) {
    auto it = _assets.find(resourcePath);
    if (it != _assets.end()) return *it->second;
    const std::string name = DisplayName(resourcePath);
    if (std::find(_loading.begin(), _loading.end(), resourcePath) != _loading.end()) {
        throw LoadError(name, "", "an asset that does not refer back to itself");
    }
    const nlohmann::json& document = Json(resourcePath);
    if (!document.is_object()) throw LoadError(name, "", "an object with a \"type\"");
    auto type = document.find("type");
    if (type == document.end() || !type->is_string()) throw LoadError(name, "/type", "the asset's type name");
    std::unique_ptr<Asset> asset = TypeRegistry::CreateAsset(type->get<std::string>());
    if (!asset) throw LoadError(name, "/type", "a known asset type, not \"" + type->get<std::string>() + "\"");
    asset->SetResourcePath(std::string(resourcePath));

    // Fields sit beside "type", or inside "fields" like a component's, for an asset that has a
    // field of its own called "type".
    const bool nested = document.contains("fields");
    nlohmann::json fields = nested ? document["fields"] : document;
    if (nested && (!fields.is_object() || document.size() != 2)) {
        throw LoadError(name, "/fields", "an object of fields, with nothing but \"type\" beside it");
    }
    if (!nested) fields.erase("type");
    _loading.emplace_back(resourcePath);
    try {
        JsonFieldReader reader(*this, fields, name, nested ? "/fields" : "");
        reader.Read([&](FieldVisitor& v) { asset->Reflect(v); });
        asset->OnLoaded(name, *this);
    } catch (...) {
        _loading.pop_back();
        throw;
    }
    _loading.pop_back();
    return *_assets.emplace(std::string(resourcePath), std::move(asset)).first->second;
}

std::string Resources::ReadText(std::string_view relativeFile) const {
    if (relativeFile.find("..") != std::string_view::npos) {
        throw LoadError(std::string(relativeFile), "", "a file inside the content folder");
    }
    std::ifstream in(_root / std::string(relativeFile), std::ios::binary);
    if (!in) throw LoadError((_root / std::string(relativeFile)).string(), "", "an existing, readable file");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace engine
