#pragma once
#include <string>

#include "engine/core/alignment.h"
#include "engine/render/font.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine {

// Text in the 3D scene, in its node's x-y plane read from -z (from a camera looking along +z).
// UTF-8, several lines split at "\n", aligned about the node's origin; drawn with the
// renderer's material ("text" by default), which samples the font's atlas as "_MainTex".
// The font is the same asset interface labels use ("fonts/default" when none is named).
class TextMesh : public Renderer {
public:
    std::string text;
    Font* font = nullptr;
    float characterSize = 1.0f;  // world height of one em
    Color color;
    Alignment alignment = Alignment::MiddleCenter;
    float lineSpacing = 1.0f;
    float letterSpacing = 0.0f;  // extra ems between letters

    void Reflect(FieldVisitor& v) override {
        Renderer::Reflect(v);
        v("text", text);
        v("font", font);
        v("characterSize", characterSize);
        v("color", color);
        v("alignment", alignment);
        v("lineSpacing", lineSpacing);
        v("letterSpacing", letterSpacing);
    }

    void Awake() override;
    const Mesh* DrawMesh() override;
    std::string_view DefaultShader() const override { return "text"; }
    // Rebuilds the quads when the text or its look changed.
    const Mesh& BuildMesh();

private:
    Mesh _mesh;
    std::string _builtText;
    const Font* _builtFont = nullptr;
    float _builtSize = -1.0f, _builtLineSpacing = 0.0f, _builtLetterSpacing = 0.0f;
    Color _builtColor;
    Alignment _builtAlignment = Alignment::MiddleCenter;
    uint64_t _builtAtlasHeight = 0;
};

}  // namespace engine
