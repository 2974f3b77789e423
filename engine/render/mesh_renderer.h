#pragma once
#include <string>

#include "engine/render/renderer.h"

namespace engine {

// Draws a generated mesh ("box", "sphere", "cylinder", "prism/Hexagon", ...) with its materials,
// one material per submesh.
class MeshRenderer : public Renderer {
public:
    std::string mesh = "box";

    void Reflect(FieldVisitor& v) override {
        Renderer::Reflect(v);
        v("mesh", mesh);
    }

    void Awake() override;
    const Mesh* DrawMesh() override;

private:
    std::string _foundName;
    const Mesh* _found = nullptr;
};

}  // namespace engine
