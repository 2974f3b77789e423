#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/data/asset.h"
#include "engine/data/field_visitor.h"

namespace engine {

// A texture a material samples, with its tiling.
struct TextureSlot {
    std::string path;  // below content/, e.g. "textures/cable_stripes.png"; empty: white
    Vec2 scale{1.0f};
    Vec2 offset{0.0f};

    void Reflect(FieldVisitor& v) {
        v("path", path);
        v("scale", scale);
        v("offset", offset);
    }
    friend bool operator==(const TextureSlot&, const TextureSlot&) = default;
};

// A shader and the properties it is drawn with, set and read by name. Authored as JSON:
//   { "type": "Material", "shader": "standard", "colors": { "_Color": "#ff3030" },
//     "floats": { "_Animate": 0 }, "textures": { "_MainTex": { "path": "...", "scale": [4, 1] } },
//     "keywords": [ "_WARNINGBLINK_ON" ] }
// A material may name a base material, whose shader, properties and keywords it takes where it
// says nothing itself: { "type": "Material", "base": "materials/color_kinds/cable_0",
// "colors": { "_Color": "#ff2929" } }. Keywords add to the base's.
class Material final : public Asset {
public:
    Material* base = nullptr;
    std::string shader = "standard";
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, Vec4, std::less<>> vectors;
    std::map<std::string, Color, std::less<>> colors;
    std::map<std::string, TextureSlot, std::less<>> textures;
    std::vector<std::string> keywords;

    void Reflect(FieldVisitor& v) override;
    // The shader must be one of content/shaders and every texture a file of content/.
    void OnLoaded(const std::string& file, const Resources& resources) override;

    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    void SetVector(std::string_view name, const Vec4& value);
    Vec4 GetVector(std::string_view name, const Vec4& fallback = Vec4(0.0f)) const;
    void SetColor(std::string_view name, const Color& value);
    Color GetColor(std::string_view name, const Color& fallback = Color{}) const;
    void SetTexture(std::string_view name, std::string path);
    void SetTextureScale(std::string_view name, const Vec2& scale);
    void SetTextureOffset(std::string_view name, const Vec2& offset);
    const TextureSlot* GetTexture(std::string_view name) const;
    bool HasProperty(std::string_view name) const;

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;

    // A copy with its own properties, named after this one.
    std::unique_ptr<Material> Clone() const;
    // Grows with every change, so a renderer can tell a material changed.
    uint64_t version() const { return _version; }

private:
    uint64_t _version = 0;
};

}  // namespace engine
