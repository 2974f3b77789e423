/*
 * Checks an image's picture file when the component wakes and adds at most one quad for it to the
 * mesh. A fill cuts the quad and its texture coordinates by the same share, so a partly filled
 * picture is cropped rather than squeezed.
 */
#include "engine/ui/image.h"

#include <algorithm>

#include "engine/data/load_error.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/ui_mesh.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Image);

void Image::Awake() {
    Graphic::Awake();
    if (sprite.empty()) return;
    // With the error_code overload a failing file query returns false instead of throwing its own
    // exception, so it ends in the LoadError below.
    std::error_code error;
    if (!Resources::IsInside(sprite) ||
        !std::filesystem::is_regular_file(scene().resources().root() / sprite, error)) {
        throw LoadError(node().Path(), "/sprite", "a picture file below content/, not \"" + sprite + "\"");
    }
}

void Image::Populate(UiMesh& mesh, float alpha) const {
    const UiRect shape = rectTransform().WorldRect();
    UiRect quad = shape;
    Vec2 uvMin{0.0f}, uvMax{1.0f};
    if (type == ImageType::Filled) {
        const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
        if (fill <= 0.0f) return;
        const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        const float length = shape.size()[axis] * fill;
        // uv v runs from the top of the picture, against the interface's y.
        if (fillOrigin == 0) {
            // At fill 0.25 a 200 wide shape keeps its left 50 units and u 0 to 0.25; a vertical
            // fill keeps the bottom quarter, v 0.75 to 1.
            quad.max[axis] = quad.min[axis] + length;
            if (axis == 0) uvMax.x = fill;
            else uvMin.y = 1.0f - fill;
        } else {
            quad.min[axis] = quad.max[axis] - length;
            if (axis == 0) uvMin.x = 1.0f - fill;
            else uvMax.y = fill;
        }
    }
    UiTexture texture;
    if (!sprite.empty()) texture = {UiTexture::Kind::Sprite, sprite, nullptr};
    mesh.AddQuad(texture, quad, uvMin, uvMax, DrawnColor(alpha), shape, cornerRadius, false);
}

}  // namespace engine
