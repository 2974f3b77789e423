#pragma once
#include <string>

#include "engine/render/font.h"
#include "engine/ui/graphic.h"

namespace engine {

// UTF-8 text drawn in its rectangle, wrapped at spaces and aligned as authored. Without a font
// it uses "fonts/default".
class Label final : public Graphic {
public:
    std::string text;
    Font* font = nullptr;
    float fontSize = 36.0f;
    Alignment alignment = Alignment::MiddleCenter;
    bool wrap = true;
    float lineSpacing = 1.0f;

    Label() { raycastTarget = false; }

    void Reflect(FieldVisitor& v) override {
        Graphic::Reflect(v);
        v("text", text);
        v("font", font);
        v("fontSize", fontSize);
        v("alignment", alignment);
        v("wrap", wrap);
        v("lineSpacing", lineSpacing);
    }

    void Awake() override;
    void Populate(UiMesh& mesh, float alpha) const override;

    // The text laid out in the label's own rectangle (its bottom left is the origin).
    const TextLayout& Layout() const;

private:
    struct Cache {
        std::string text;
        Vec2 box{-1.0f};
        TextStyle style;
        const Font* font = nullptr;
        int atlasHeight = 0;
        TextLayout layout;
    };
    mutable Cache _cache;
};

}  // namespace engine
