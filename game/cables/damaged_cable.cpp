/*
 * Lays one piece of a cut cable along a list of source nodes and then brings it to the floor.
 * SetUp spreads the piece's joints evenly over the source points, wires each joint to the next
 * body, and picks one of two ways to fall by the number of points. Only the short path sets
 * _overridePhysics, and Update does nothing without it. Long pieces keep their bodies' own
 * settings.
 */
#include "game/cables/damaged_cable.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(DamagedCable);

namespace {
// The rotation with its pitch taken out, read as yaw, then pitch, then roll: the node keeps its
// heading and roll and lies level.
engine::Quat WithoutPitch(const engine::Quat& rotation) {
    // Yaw is read from where +Z ends up, seen from above: a forward of (1, 0, 0) gives atan2(1,
    // 0), a heading of 90 degrees.
    const engine::Vec3 forward = rotation * engine::Vec3(0.0f, 0.0f, 1.0f);
    const engine::Quat yaw = glm::angleAxis(std::atan2(forward.x, forward.z), engine::Vec3(0.0f, 1.0f, 0.0f));
    const engine::Vec3 right = glm::inverse(yaw) * rotation * engine::Vec3(1.0f, 0.0f, 0.0f);
    const engine::Quat roll = glm::angleAxis(std::atan2(right.y, right.x), engine::Vec3(0.0f, 0.0f, 1.0f));
    return glm::normalize(yaw * roll);
}
}  // namespace

DamagedCable::DamagedCable() = default;
DamagedCable::~DamagedCable() = default;

void DamagedCable::SetUp(const std::vector<engine::Node*>& inputPoints, bool invertedTip,
                         const engine::Material* cableMaterial) {
    _meshRenderer = GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
    if (_meshRenderer && cableMaterial) {
        // The piece's own copy, so the texture keeps its density whatever the piece's length.
        _material = cableMaterial->Clone();
        _meshRenderer->SetSharedMaterial(_material.get());
    }
    _rigidbodies.clear();
    // A node without a body still adds a null entry, so index i names the same node in both lists;
    // the joint wiring below depends on that.
    for (engine::Node* joint : jointTransforms) _rigidbodies.push_back(joint ? joint->GetComponent<engine::RigidBody>() : nullptr);
    // Both sizes are unsigned, so points - 2 below would wrap to a huge index if a shorter list
    // got through.
    if (inputPoints.size() < 2 || jointTransforms.empty()) {
        node().SetActive(false);
        return;
    }

    const size_t count = jointTransforms.size();
    const size_t points = inputPoints.size();
    const engine::Quat halfTurn = glm::angleAxis(glm::radians(180.0f), engine::Vec3(0.0f, 1.0f, 0.0f));
    for (size_t i = 0; i < count; ++i) {
        engine::Vec3 position;
        engine::Quat rotation;
        // The last joint takes the last point exactly. This also covers a single joint, for which
        // count - 1 would be a division by zero.
        if (i + 1 == count) {
            position = inputPoints.back()->position();
            rotation = inputPoints.back()->rotation();
        } else {
            // With 5 joints over 3 points, joint 1 gives x = 0.25 * 2 = 0.5, halfway between
            // points 0 and 1, and joint 3 gives 1.5, halfway between points 1 and 2.
            const float x = float(i) / float(count - 1) * float(points - 1);
            // The cap keeps k + 1 a valid index even if rounding carries x up to the last point.
            const size_t k = std::min(size_t(x), points - 2);
            const float f = x - float(k);
            position = glm::mix(inputPoints[k]->position(), inputPoints[k + 1]->position(), f);
            // A linear blend of two rotations is shorter than unit length, hence the normalize.
            rotation = glm::normalize(glm::lerp(inputPoints[k]->rotation(), inputPoints[k + 1]->rotation(), f));
        }
        // Multiplied on the right, the half turn is about the joint's own Y axis; positions and
        // joint order stay as they are.
        if (invertedTip) rotation = rotation * halfTurn;
        jointTransforms[i]->SetPositionAndRotation(position, rotation);
    }

    // Must follow the loop above, because Length reads the new positions. A piece 1.5 long gets a
    // scale of 3.
    if (_material) _material->SetTextureScale("_MainTex", engine::Vec2(2.0f * Length(), 1.0f));
    // Joint j ties to body j + 1, so the last body has no onward joint: 4 bodies use joints 0 to 2
    // at most.
    for (size_t j = 0; j < joints.size() && j + 1 < _rigidbodies.size(); ++j) {
        if (joints[j]) joints[j]->connectedBody = _rigidbodies[j + 1];
    }
    if (points <= kMaxFakePhysicsPoints) {
        for (engine::RigidBody* body : _rigidbodies) {
            if (!body) continue;
            body->isKinematic = true;
            body->useGravity = false;
        }
        for (engine::Node* joint : jointTransforms) joint->SetRotation(WithoutPitch(joint->rotation()));
        _overridePhysics = true;
    }
}

float DamagedCable::Length() const {
    float length = 0.0f;
    for (size_t i = 1; i < jointTransforms.size(); ++i) {
        length += glm::length(jointTransforms[i]->position() - jointTransforms[i - 1]->position());
    }
    return length;
}

void DamagedCable::Update(float dt) {
    if (!_overridePhysics) return;
    for (engine::Node* joint : jointTransforms) {
        engine::Vec3 position = joint->position();
        // dt itself is the distance, a speed of 1 per unit of time. At 0.06 with dt 0.02 the node
        // stops at 0.05, and one that starts lower is lifted there at once.
        position.y = std::max(position.y - dt, kRestHeight);
        joint->SetPosition(position);
    }
}

}  // namespace wirecity
