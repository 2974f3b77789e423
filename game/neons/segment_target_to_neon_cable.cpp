#include "game/neons/segment_target_to_neon_cable.h"

#include <algorithm>

#include "engine/render/skinned_mesh_renderer.h"
#include "engine/scene/container.h"
#include "engine/scene/type_registry.h"
#include "game/colors/electro_color_config.h"
#include "game/colors/electro_color_target.h"
#include "game/neons/neon_wire_path.h"
#include "game/neons/neons_config.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(SegmentTargetToNeonCable);

void SegmentTargetToNeonCable::Inject(engine::Container& container) { _neonsConfig = container.Resolve<NeonsConfig>(); }

void SegmentTargetToNeonCable::Initialize() {
    if (_isInitialized) return;
    _allRigidbodies = node().GetComponentsInChildren<engine::RigidBody>(true);
    _cableRenderer = GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
    _isInitialized = true;
}

void SegmentTargetToNeonCable::ResetCable() {
    Initialize();
    connected = false;
    _connectedPowerBox = nullptr;
    _targetTransform = nullptr;
    _litUp = false;
    _litUpDistance = 0.0f;
    _shutDownPhysicsTimer = _neonsConfig ? _neonsConfig->shutDownPhysicsTime : 0.0f;
    for (engine::RigidBody* body : _allRigidbodies) {
        const bool tip = (baseTip && &body->node() == baseTip) || (attachableTip && &body->node() == attachableTip);
        if (!tip) body->isKinematic = false;
    }
    node().SetActive(false);
}

void SegmentTargetToNeonCable::ActivateAndAttachToTarget(ElectroColorTarget* electroTarget) {
    Initialize();
    connected = true;
    node().SetActive(true);
    _connectedPowerBox = electroTarget;
    _targetTransform = electroTarget ? electroTarget->neonCableAttachementPoint : nullptr;
    SetLitMaterial();
}

void SegmentTargetToNeonCable::LitUp() {
    if (!_isInitialized || !_connectedPowerBox) return;
    _litUp = true;
    SetLitMaterial();
}

// The box's colour, lit from where the free tip is now as far as the light has spread.
void SegmentTargetToNeonCable::SetLitMaterial() {
    if (!_cableRenderer || !_connectedPowerBox || !_connectedPowerBox->expectedColor) return;
    _cableRenderer->SetSharedMaterial(_connectedPowerBox->expectedColor->GetMaterialForType(ElectroColorType::NeonCable));
    engine::Material& m = _cableRenderer->material();
    const engine::Vec3 tip = attachableTip ? attachableTip->position() : node().position();
    m.SetVector("_PointPosition", engine::Vec4(tip, 0.0f));
    m.SetFloat("_Distance", _litUpDistance);
}

void SegmentTargetToNeonCable::Update(float dt) {
    if (!_neonsConfig) return;
    if (_shutDownPhysicsTimer > 0.0f) {
        _shutDownPhysicsTimer -= dt;
        if (_shutDownPhysicsTimer <= 0.0f) {
            for (engine::RigidBody* body : _allRigidbodies) body->isKinematic = true;
        }
    }
    if (_targetTransform && attachableTip) {
        const float move = std::clamp(dt * _neonsConfig->segmentCableMoveSpeed, 0.0f, 1.0f);
        const float turn = std::clamp(dt * _neonsConfig->segmentCableRotateSpeed, 0.0f, 1.0f);
        attachableTip->SetPositionAndRotation(glm::mix(attachableTip->position(), _targetTransform->position(), move),
                                              glm::slerp(attachableTip->rotation(), _targetTransform->rotation(), turn));
    }
    if (baseTip && attachableTip && !links.empty()) {
        const float height = std::max(arcHeight, 0.0f);
        LayAlongArc(links, baseTip->position(), attachableTip->position(), height);
    }
    if (_litUp) {
        _litUpDistance += dt * _neonsConfig->litUpSpeed;
        if (_cableRenderer) _cableRenderer->material().SetFloat("_Distance", _litUpDistance);
    }
}

}  // namespace wirecity
