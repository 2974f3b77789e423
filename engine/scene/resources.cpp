/*
 * Reads files below one content root and keeps the parsed documents, the finished assets and the
 * template cache for reuse. Json checks a resource path, adds ".json", reads the file whole and
 * parses it; LoadAsset builds on that document by creating the asset its "type" names and letting
 * it read its fields. Documents and assets are stored after success, so a failed load can be tried
 * again. They sit behind unique_ptrs, so references to them survive later insertions, which the
 * template cache needs for its pointers into documents.
 */
#include "engine/scene/resources.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/data/json_field_reader.h"
#include "engine/data/json_text.h"
#include "engine/scene/prepared_template.h"
#include "engine/scene/type_registry.h"

namespace engine {
namespace {

// The whole file, or nullopt when it cannot be read; too large a file is a LoadError.
std::optional<std::string> ReadFile(const std::filesystem::path& file, const std::string& name) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error) return std::nullopt;
    // The size is checked before anything is read, so an oversized file costs no memory. The shift
    // turns bytes into MiB: 8388608 >> 20 is 8.
    if (size > Resources::kMaxFileBytes) {
        throw LoadError(name, "", "a file of at most " + std::to_string(Resources::kMaxFileBytes >> 20) + " MiB");
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // For an empty file the insertion sets the fail bit on text, not on in, so the result is an
    // empty string; nullopt is left for a real read error.
    if (in.bad()) return std::nullopt;
    return text.str();
}

}  // namespace

// Judges the text alone, without touching the disk. Both slashes separate parts whatever the
// platform, so "a\..\b" is refused just as "a/../b" is. Empty parts and "." pass.
bool Resources::IsInside(std::string_view relativeFile) {
    if (relativeFile.empty() || relativeFile.size() > 1024 || relativeFile[0] == '/' || relativeFile[0] == '\\') {
        return false;
    }
    size_t start = 0;
    // With <= a trailing slash gets its last, empty part: for "a/" start reaches 2, which is the
    // size, and the next round moves it to 3 and ends the loop.
    while (start <= relativeFile.size()) {
        size_t end = relativeFile.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = relativeFile.size();
        const std::string_view part = relativeFile.substr(start, end - start);
        if (part == ".." || part.size() > 200 || part.find('\0') != std::string_view::npos) return false;
        start = end + 1;
    }
    return true;
}

// _displayRoot copies _root, not the argument that was moved from, so _root has to stay declared
// ahead of it in the class.
Resources::Resources(std::filesystem::path contentRoot) : _root(std::move(contentRoot)), _displayRoot(_root) {
    // Worked out once: resolving a path against the working folder reads every link on the way.
    std::error_code error;
    const std::filesystem::path relative = std::filesystem::relative(_root, error);
    // Content below the working folder is shown relative to it: /work/game/content seen from
    // /work/game becomes "content". An error or a path leading up through ".." keeps the root as
    // given, and "." becomes empty so that names carry no "./" in front.
    if (!error && !relative.empty() && relative.native().rfind("..", 0) != 0) {
        _displayRoot = relative == "." ? std::filesystem::path() : relative;
    }
}
Resources::~Resources() = default;

std::filesystem::path Resources::FileOf(std::string_view resourcePath) const {
    return _root / (std::string(resourcePath) + ".json");
}

std::string Resources::DisplayName(std::string_view resourcePath) const {
    return DisplayFile(std::string(resourcePath) + ".json");
}

std::string Resources::DisplayFile(std::string_view relativeFile) const {
    return (_displayRoot / relativeFile).string();
}

// True means that the file is there, not that it will parse. The error_code form turns a file
// system error into false instead of an exception.
bool Resources::Exists(std::string_view resourcePath) const {
    if (!IsInside(resourcePath)) return false;
    if (_documents.find(resourcePath) != _documents.end()) return true;  // read already
    std::error_code error;
    return std::filesystem::is_regular_file(FileOf(resourcePath), error);
}

const nlohmann::json& Resources::Json(std::string_view resourcePath) {
    auto it = _documents.find(resourcePath);
    if (it != _documents.end()) return *it->second;
    const std::string name = DisplayName(resourcePath);
    // Paths come from content; they stay inside the content folder.
    if (!IsInside(resourcePath)) throw LoadError(name, "", "a resource path inside the content folder");
    const std::optional<std::string> text = ReadFile(FileOf(resourcePath), name);
    if (!text) throw LoadError(name, "", "an existing, readable file");
    auto document = std::make_unique<nlohmann::json>(ParseJsonText(*text, name));
    return *_documents.emplace(std::string(resourcePath), std::move(document)).first->second;
}

Asset& Resources::LoadAsset(std::string_view resourcePath) {
    auto it = _assets.find(resourcePath);
    if (it != _assets.end()) return *it->second;
    const std::string name = DisplayName(resourcePath);
    // An asset enters _assets after its fields and OnLoaded are done, and both are handed this
    // Resources, through which they can load further assets. Without this check, two assets
    // referring to each other would recurse without end.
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
    // This is a copy, so taking "type" out below leaves the kept document as it was.
    nlohmann::json fields = nested ? document["fields"] : document;
    // Exactly two members are allowed, so a stray "speed" beside "type" and "fields" is reported
    // and not silently dropped.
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
        // Popped on failure too, or the next attempt at this asset would be refused as referring
        // back to itself.
        _loading.pop_back();
        throw;
    }
    _loading.pop_back();
    return *_assets.emplace(std::string(resourcePath), std::move(asset)).first->second;
}

TemplateCache& Resources::templates() {
    if (!_templates) _templates = std::make_unique<TemplateCache>(*this);
    return *_templates;
}

// The extension is part of relativeFile, unlike in a resource path, and the text is read anew on
// each call. With a referrer, a refused or unreadable file is reported at the place that named it;
// a file over the size limit is reported under its own name either way.
std::string Resources::ReadText(std::string_view relativeFile, const std::string& referrer,
                                const std::string& pointer) const {
    const std::string shown = std::string(relativeFile);
    if (!IsInside(relativeFile)) {
        throw LoadError(referrer.empty() ? shown : referrer, pointer,
                        "a file inside the content folder, not \"" + shown + "\"");
    }
    const std::optional<std::string> text = ReadFile(_root / shown, DisplayFile(shown));
    if (!text) {
        if (referrer.empty()) throw LoadError(DisplayFile(shown), "", "an existing, readable file");
        throw LoadError(referrer, pointer, "an existing, readable file, not \"" + shown + "\"");
    }
    return *text;
}

}  // namespace engine
