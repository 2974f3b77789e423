#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "game/flow/reseting_controller.h"

namespace engine {
class Node;
class RigidBody;
}  // namespace engine

namespace wirecity {

// Puts a cable's chain of bodies back where they lay when the cable was built.
class ResetableCable final : public engine::Component, public IResetable {
public:
    void Start() override;
    void ResetObject() override;

private:
    std::vector<engine::RigidBody*> _rigidbodiesCached;
    std::vector<engine::Node*> _transformsCached;
    std::vector<engine::Vec3> _positionsCached;
    std::vector<engine::Quat> _rotationsCached;
};

}  // namespace wirecity
