/*
 * Keeps two parallel lists per renderer: the shared materials, which it only points to, and its
 * own copies, which it owns. GetMaterial fills a copy on demand, DrawnMaterial prefers a copy over
 * the shared entry, and replacing a shared material destroys the copy in that slot, so references
 * from GetMaterial end there.
 */
#include "engine/render/renderer.h"

#include "engine/scene/node.h"

namespace engine {

void Renderer::SetSharedMaterial(Material* material) {
    if (sharedMaterials.empty()) sharedMaterials.resize(1);
    sharedMaterials[0] = material;
    if (!_instances.empty()) _instances[0].reset();
}

void Renderer::SetSharedMaterial(size_t index, Material* material) {
    if (index >= sharedMaterials.size()) sharedMaterials.resize(index + 1);
    sharedMaterials[index] = material;
    if (index < _instances.size()) _instances[index].reset();
}

std::vector<Material*> Renderer::materials() {
    std::vector<Material*> own;
    for (size_t i = 0; i < sharedMaterials.size(); ++i) own.push_back(&GetMaterial(i));
    return own;
}

void Renderer::SetSharedMaterials(std::vector<Material*> materials) {
    sharedMaterials = std::move(materials);
    _instances.clear();
}

// An index past the end grows both lists, and an empty slot gets a default material instead of a
// clone. DrawnMaterial, by contrast, creates nothing.
Material& Renderer::GetMaterial(size_t index) {
    if (index >= sharedMaterials.size()) sharedMaterials.resize(index + 1);
    if (_instances.size() < sharedMaterials.size()) _instances.resize(sharedMaterials.size());
    if (!_instances[index]) {
        _instances[index] = sharedMaterials[index] ? sharedMaterials[index]->Clone() : std::make_unique<Material>();
    }
    return *_instances[index];
}

Mat4 Renderer::DrawMatrix() const { return node().localToWorld(); }

Material* Renderer::DrawnMaterial(size_t index) const {
    if (index < _instances.size() && _instances[index]) return _instances[index].get();
    return index < sharedMaterials.size() ? sharedMaterials[index] : nullptr;
}

}  // namespace engine
