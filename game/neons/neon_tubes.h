#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace wirecity {

// One line of glass tube in the sign's plane (x right, y up), drawn through its points.
struct NeonStroke {
    int part = 0;
    std::vector<engine::Vec2> points;
    bool closed = false;

    void Reflect(engine::FieldVisitor& v) {
        v("part", part);
        v("points", points);
        v("closed", closed);
    }
};

// Glass tubes laid along authored strokes, so nobody places tube meshes by hand: every part is
// one submesh (one draw), its corners rounded so the glass bends instead of pinching.
//   "strokes": [ { "part": 0, "points": [[0, 0], [0, 1], [0.6, 1]] } ]
class NeonTubes final : public engine::Renderer {
public:
    std::vector<NeonStroke> strokes;
    float radius = 0.06f;
    float cornerRadius = 0.12f;
    int sides = 8;
    engine::Vec2 offset{0.0f};  // moves every stroke, to centre a drawing on its node

    void Reflect(engine::FieldVisitor& v) override {
        engine::Renderer::Reflect(v);
        v("strokes", strokes);
        v("radius", radius);
        v("cornerRadius", cornerRadius);
        v("sides", sides);
        v("offset", offset);
    }

    void Awake() override;
    const engine::Mesh* DrawMesh() override { return _mesh.vertices.empty() ? nullptr : &_mesh; }
    std::string_view DefaultShader() const override { return "neon_tube"; }

    // Parts the strokes name: one more than the highest part index, 0 without strokes.
    size_t partCount() const;
    void Rebuild();
    const engine::Mesh& mesh() const { return _mesh; }

private:
    engine::Mesh _mesh;
};

}  // namespace wirecity
