/*
 * Gives a graphic its rectangle, adding one if missing, and multiplies colour, tint and group
 * opacity for drawing.
 */
#include "engine/ui/graphic.h"

#include "engine/scene/node.h"

namespace engine {

void Graphic::Awake() {
    _rect = GetComponent<RectTransform>();
    if (!_rect) _rect = &node().AddComponent<RectTransform>();
}

Vec4 Graphic::DrawnColor(float alpha) const {
    return {color.r * _tint.r, color.g * _tint.g, color.b * _tint.b, color.a * _tint.a * alpha};
}

}  // namespace engine
