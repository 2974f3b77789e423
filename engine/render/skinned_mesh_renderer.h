#pragma once
#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine {

class Node;

// A tube drawn through the world positions of a chain of nodes (a cable's bodies), rebuilt
// whenever one of them moves more than kRebuildDistance from where the tube was last built. Texture u runs 0 to 1 along the length, v around it; submesh 0
// is the wall, submesh 1 the end caps.
class SkinnedMeshRenderer : public Renderer {
public:
    std::vector<Node*> bones;
    float radius = 0.08f;
    int sides = 10;
    // Extra points between two bones on a smooth curve through them; 0 draws straight pieces.
    int smoothing = 3;

    void Reflect(FieldVisitor& v) override {
        Renderer::Reflect(v);
        v("bones", bones);
        v("radius", radius);
        v("sides", sides);
        v("smoothing", smoothing);
    }

    const Mesh* DrawMesh() override;
    Mat4 DrawMatrix() const override { return Mat4(1.0f); }
    // Rebuilds the tube if a bone moved or a setting changed, and returns it.
    const Mesh& BakeMesh();
    // Length of the chain through its bones, in world units.
    float length() const;

    // A hanging chain never quite rests: its bodies tremble by a few hundredths of a millimetre
    // a step. Below a millimetre (a tenth of a pixel on a phone) the tube stays as it was built,
    // so a still cable costs no rebuild and no upload.
    static constexpr float kRebuildDistance = 0.001f;

private:
    bool Moved(const std::vector<Vec3>& points) const;

    Mesh _mesh;
    std::vector<Vec3> _bakedPoints;
    float _bakedRadius = -1.0f;
    int _bakedSides = -1;
    int _bakedSmoothing = -1;
};

}  // namespace engine
