#pragma once
#include <string>

#include "engine/data/enum_info.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine {

class SdfFont;

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
ENGINE_ENUM_MEMBERS(TextAnchor, {"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3},
                    {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8})

// Text in the 3D scene, in its node's x-y plane read from -z (from a camera looking along +z).
// UTF-8, several lines split at "\n"; drawn with the renderer's material ("text" by default),
// which samples the font's distance-field atlas as "_MainTex".
class TextMesh : public Renderer {
public:
    std::string text;
    std::string font = "fonts/DejaVuSans-Bold.ttf";  // below content/
    float characterSize = 1.0f;  // world height of one em
    Color color;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    float lineSpacing = 1.0f;
    float letterSpacing = 0.0f;  // extra ems between letters

    void Reflect(FieldVisitor& v) override {
        Renderer::Reflect(v);
        v("text", text);
        v("font", font);
        v("characterSize", characterSize);
        v("color", color);
        v("anchor", anchor);
        v("lineSpacing", lineSpacing);
        v("letterSpacing", letterSpacing);
    }

    const Mesh* DrawMesh() override;
    std::string_view DefaultShader() const override { return "text"; }
    // The font, loaded on first use; nullptr if it cannot be read.
    SdfFont* GetFont();
    // Rebuilds the quads when the text or its look changed.
    const Mesh& BuildMesh();

private:
    Mesh _mesh;
    std::string _builtText, _builtFont;
    float _builtSize = -1.0f, _builtLineSpacing = 0.0f, _builtLetterSpacing = 0.0f;
    Color _builtColor;
    TextAnchor _builtAnchor = TextAnchor::MiddleCenter;
    SdfFont* _font = nullptr;
    std::string _fontPath;
};

}  // namespace engine
