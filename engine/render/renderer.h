#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"

namespace engine {

class Mesh;

// Base of everything drawn with materials. `sharedMaterials` are the authored assets, used by
// every renderer that names them; `material()` gives this renderer its own copy to change.
class Renderer : public Component {
public:
    std::vector<Material*> sharedMaterials;
    bool castShadows = true;
    bool receiveShadows = true;

    void Reflect(FieldVisitor& v) override {
        v("sharedMaterials", sharedMaterials);
        v("castShadows", castShadows);
        v("receiveShadows", receiveShadows);
    }

    Material* sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0]; }
    void SetSharedMaterial(Material* material);
    // Puts a shared material into one slot (growing the list); that slot's own copy goes.
    void SetSharedMaterial(size_t index, Material* material);
    void SetSharedMaterials(std::vector<Material*> materials);
    // This renderer's own copy of slot 0 (or of slot index), made on first use.
    Material& material() { return GetMaterial(0); }
    Material& GetMaterial(size_t index);
    // Own copies of every slot, made where missing.
    std::vector<Material*> materials();
    // What is drawn: own copies where made, the shared assets elsewhere.
    Material* DrawnMaterial(size_t index) const;
    size_t materialCount() const { return sharedMaterials.size(); }

    // What the pipeline draws: the mesh (nullptr: nothing this frame), one submesh per material,
    // and the matrix that places it in the world.
    virtual const Mesh* DrawMesh() { return nullptr; }
    virtual Mat4 DrawMatrix() const;
    // The shader used where a slot holds no material.
    virtual std::string_view DefaultShader() const { return "standard"; }

private:
    std::vector<std::unique_ptr<Material>> _instances;
};

}  // namespace engine
