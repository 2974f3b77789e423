#pragma once
#include <memory>
#include <vector>

#include "engine/physics/joint.h"
#include "engine/scene/component.h"

namespace engine {
class Joint;
class Material;
class RigidBody;
class SkinnedMeshRenderer;
}  // namespace engine

namespace wirecity {

// One loose piece of a cut cable, laid along a half of it and drawn unpowered. Short pieces
// sink flat to the floor without physics; long ones fall under physics.
class DamagedCable final : public engine::Component {
public:
    std::vector<engine::Node*> jointTransforms;
    std::vector<engine::Joint*> joints;

    DamagedCable();
    ~DamagedCable() override;

    void Reflect(engine::FieldVisitor& v) override {
        v("jointTransforms", jointTransforms);
        v("joints", joints);
    }

    // Pieces of at most this many input points sink instead of falling.
    static constexpr size_t kMaxFakePhysicsPoints = 7;
    static constexpr float kRestHeight = 0.05f;

    // Lays the piece along inputPoints, in order. Fewer than two points give nothing to lay a
    // tube along: the piece hides itself.
    void SetUp(const std::vector<engine::Node*>& inputPoints, bool invertedTip, const engine::Material* cableMaterial);
    void Update(float dt) override;

    bool overridePhysics() const { return _overridePhysics; }
    engine::SkinnedMeshRenderer* meshRenderer() const { return _meshRenderer; }
    // The sum of the distances between consecutive nodes.
    float Length() const;

private:
    engine::SkinnedMeshRenderer* _meshRenderer = nullptr;
    std::unique_ptr<engine::Material> _material;
    std::vector<engine::RigidBody*> _rigidbodies;
    bool _overridePhysics = false;
};

}  // namespace wirecity
