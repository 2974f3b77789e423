#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Font;

// What a batch of interface triangles samples.
struct UiTexture {
    enum class Kind { White, Sprite, Font } kind = Kind::White;
    std::string spritePath;     // below content/, for sprites
    const Font* font = nullptr;  // its glyph atlas, for texts
    friend bool operator==(const UiTexture&, const UiTexture&) = default;
};

struct UiVertex {
    Vec2 position;  // canvas units
    Vec2 uv;
    Vec4 color;
    // x: 0 picture, 1 glyph distance field; y: corner radius; zw: half size of the shape, all in
    // canvas units, so the shader can round the corners of the whole rectangle.
    Vec4 shape;
    Vec2 local;  // position relative to the shape's centre
};

// The triangles of one frame's interface, in drawing order, split where the texture changes.
// Built without a GL context, so tests read what would be drawn.
class UiMesh {
public:
    struct Batch {
        UiTexture texture;
        size_t firstVertex;
        size_t vertexCount;
        float scaleFactor;  // window pixels per canvas unit
    };

    // A quad covering quad, cut from the shape `shape` (the whole widget) for rounded corners.
    void AddQuad(const UiTexture& texture, const UiRect& quad, Vec2 uvMin, Vec2 uvMax, const Vec4& color,
                 const UiRect& shape, float cornerRadius, bool glyph);
    void SetScaleFactor(float scale) { _scaleFactor = scale; }
    void Clear() {
        _vertices.clear();
        _batches.clear();
    }

    const std::vector<UiVertex>& vertices() const { return _vertices; }
    const std::vector<Batch>& batches() const { return _batches; }
    size_t quadCount() const { return _vertices.size() / 6; }

private:
    std::vector<UiVertex> _vertices;
    std::vector<Batch> _batches;
    float _scaleFactor = 1.0f;
};

}  // namespace engine
