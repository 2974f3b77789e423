#pragma once
#include <string>

#include "engine/data/enum_info.h"
#include "engine/ui/graphic.h"

namespace engine {

ENGINE_ENUM(ImageType, Simple, Filled)

ENGINE_ENUM(FillMethod, Horizontal, Vertical)

// A picture (or a plain colour when sprite is empty) stretched over the rectangle. A filled
// image shows only fillAmount of itself, from the left (or bottom; fillOrigin 1: right or top).
class Image final : public Graphic {
public:
    std::string sprite;  // picture file below content/, e.g. "sprites/button.png"; empty: plain colour
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    float cornerRadius = 0.0f;  // interface units

    void Reflect(FieldVisitor& v) override {
        Graphic::Reflect(v);
        v("sprite", sprite);
        v("type", type);
        v("fillMethod", fillMethod);
        v("fillOrigin", fillOrigin);
        v("fillAmount", fillAmount);
        v("cornerRadius", cornerRadius);
    }

    // An authored sprite outside the content folder, or missing, stops the load.
    void Awake() override;
    void Populate(UiMesh& mesh, float alpha) const override;
};

}  // namespace engine
