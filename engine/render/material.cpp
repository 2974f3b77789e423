/*
 * Fills a material from its fields, merges in the values of its base, checks that its files exist,
 * and gives access to properties by name. Reflect does the merge, so lookups afterwards read only
 * the material's own maps and never follow base. The setters raise _version even when the value is
 * the same, while the keyword methods raise it only on a real change. Code that writes the public
 * fields directly does not raise it.
 */
#include "engine/render/material.h"

#include <algorithm>

#include "engine/data/load_error.h"
#include "engine/render/shader_source.h"
#include "engine/scene/resources.h"
#include "engine/scene/type_registry.h"

namespace engine {

ENGINE_REGISTER_ASSET(Material);

void Material::Reflect(FieldVisitor& v) {
    const Material* before = base;
    // A visitor that leaves base as it was, for example one that only reads the fields, causes no
    // merge below.
    v("base", base);
    // A base just read is loading: its values stand wherever this material's own are silent.
    const Material* inherited = base != before ? base : nullptr;
    // Set before the shader field is visited, so a shader named by this material replaces the
    // base's.
    if (inherited) shader = inherited->shader;
    v("shader", shader);
    v("floats", floats);
    v("vectors", vectors);
    v("colors", colors);
    v("textures", textures);
    v("keywords", keywords);
    if (inherited) {
        // Inserting into a map keeps entries that already exist, so own values win. Textures merge
        // by whole slot: if this material has its own _MainTex, the base's scale and offset for it
        // are not taken over.
        floats.insert(inherited->floats.begin(), inherited->floats.end());
        vectors.insert(inherited->vectors.begin(), inherited->vectors.end());
        colors.insert(inherited->colors.begin(), inherited->colors.end());
        textures.insert(inherited->textures.begin(), inherited->textures.end());
        // Keywords stay unique because DisableKeyword erases only the first match; a second copy
        // would leave the keyword enabled.
        for (const std::string& keyword : inherited->keywords) {
            if (std::find(keywords.begin(), keywords.end(), keyword) == keywords.end()) keywords.push_back(keyword);
        }
    }
    ++_version;
}

void Material::OnLoaded(const std::string& file, const Resources& resources) {
    // Passing an error code selects the overload that does not throw, so a missing file simply
    // counts as not regular and leads to the LoadError.
    std::error_code error;
    if (!Resources::IsInside(shader) ||
        !std::filesystem::is_regular_file(resources.root() / "shaders" / (shader + ".glsl"), error)) {
        throw LoadError(file, "/shader", "the name of a shader in shaders/, not \"" + shader + "\"");
    }
    // Its directives and includes are read now, so a broken shader stops the load like any content.
    ShaderSource::Load(resources.root() / "shaders", shader);
    for (const auto& [name, slot] : textures) {
        // An empty path and these four names need no picture file.
        if (slot.path.empty() || slot.path == "white" || slot.path == "black" || slot.path == "grey" ||
            slot.path == "normal") {
            continue;
        }
        if (!Resources::IsInside(slot.path) || !std::filesystem::is_regular_file(resources.root() / slot.path, error)) {
            throw LoadError(file, "/textures/" + name + "/path", "a picture file below content/, not \"" + slot.path + "\"");
        }
    }
}

void Material::SetFloat(std::string_view name, float value) {
    // The maps compare with std::less<>, so the lookup takes the view as it is and a string is
    // built only for a new name.
    auto it = floats.find(name);
    if (it == floats.end()) floats.emplace(std::string(name), value);
    else it->second = value;
    ++_version;
}

float Material::GetFloat(std::string_view name, float fallback) const {
    auto it = floats.find(name);
    return it == floats.end() ? fallback : it->second;
}

void Material::SetVector(std::string_view name, const Vec4& value) {
    auto it = vectors.find(name);
    if (it == vectors.end()) vectors.emplace(std::string(name), value);
    else it->second = value;
    ++_version;
}

Vec4 Material::GetVector(std::string_view name, const Vec4& fallback) const {
    auto it = vectors.find(name);
    return it == vectors.end() ? fallback : it->second;
}

void Material::SetColor(std::string_view name, const Color& value) {
    auto it = colors.find(name);
    if (it == colors.end()) colors.emplace(std::string(name), value);
    else it->second = value;
    ++_version;
}

Color Material::GetColor(std::string_view name, const Color& fallback) const {
    auto it = colors.find(name);
    return it == colors.end() ? fallback : it->second;
}

// A slot that already exists keeps its scale and offset; only the path changes.
void Material::SetTexture(std::string_view name, std::string path) {
    auto it = textures.find(name);
    if (it == textures.end()) textures.emplace(std::string(name), TextureSlot{std::move(path)});
    else it->second.path = std::move(path);
    ++_version;
}

void Material::SetTextureScale(std::string_view name, const Vec2& scale) {
    auto it = textures.find(name);
    // Setting the scale before a path is allowed: the new slot has an empty path, which means
    // white.
    if (it == textures.end()) it = textures.emplace(std::string(name), TextureSlot{}).first;
    it->second.scale = scale;
    ++_version;
}

void Material::SetTextureOffset(std::string_view name, const Vec2& offset) {
    auto it = textures.find(name);
    if (it == textures.end()) it = textures.emplace(std::string(name), TextureSlot{}).first;
    it->second.offset = offset;
    ++_version;
}

// The pointer leads into the map itself, so it shows later changes and stays valid while the entry
// exists.
const TextureSlot* Material::GetTexture(std::string_view name) const {
    auto it = textures.find(name);
    return it == textures.end() ? nullptr : &it->second;
}

bool Material::HasProperty(std::string_view name) const {
    return floats.contains(name) || vectors.contains(name) || colors.contains(name) || textures.contains(name);
}

void Material::EnableKeyword(std::string_view keyword) {
    if (IsKeywordEnabled(keyword)) return;
    keywords.emplace_back(keyword);
    ++_version;
}

void Material::DisableKeyword(std::string_view keyword) {
    auto it = std::find(keywords.begin(), keywords.end(), keyword);
    if (it == keywords.end()) return;
    keywords.erase(it);
    ++_version;
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords.begin(), keywords.end(), keyword) != keywords.end();
}

// The copy leaves base null, as the inherited values are already in the maps. Its version starts
// again at 0, so versions can be compared only within one material.
std::unique_ptr<Material> Material::Clone() const {
    auto copy = std::make_unique<Material>();
    copy->shader = shader;
    copy->floats = floats;
    copy->vectors = vectors;
    copy->colors = colors;
    copy->textures = textures;
    copy->keywords = keywords;
    copy->SetResourcePath(resourcePath() + " (Instance)");
    return copy;
}

}  // namespace engine
