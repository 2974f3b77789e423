#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace wirecity {

class ElectroColorTarget;
class NeonsConfig;

// A short neon cable of a segment's bundle: its free tip goes to one power box, and when the
// segment is finished it lights in the box's colour from the box towards the bundle.
// Bodies below it are frozen a while after it is plugged in; links without bodies are laid
// along an arc from tip to tip, so the cable rises over the board's wall instead of through it.
class SegmentTargetToNeonCable final : public engine::Component {
public:
    engine::Node* baseTip = nullptr;
    engine::Node* attachableTip = nullptr;
    std::vector<engine::Node*> links;  // between the tips, laid along the arc
    float arcHeight = 1.4f;
    bool connected = false;

    void Reflect(engine::FieldVisitor& v) override {
        v("baseTip", baseTip);
        v("attachableTip", attachableTip);
        v("links", links);
        v("arcHeight", arcHeight);
    }

    void Inject(engine::Container& container) override;
    void Update(float dt) override;

    void ResetCable();
    void ActivateAndAttachToTarget(ElectroColorTarget* electroTarget);
    void LitUp();

    ElectroColorTarget* connectedPowerBox() const { return _connectedPowerBox; }
    bool litUp() const { return _litUp; }
    float litUpDistance() const { return _litUpDistance; }
    engine::Renderer* cableRenderer() const { return _cableRenderer; }

private:
    void Initialize();
    void SetLitMaterial();

    NeonsConfig* _neonsConfig = nullptr;
    std::vector<engine::RigidBody*> _allRigidbodies;
    engine::Renderer* _cableRenderer = nullptr;
    ElectroColorTarget* _connectedPowerBox = nullptr;
    engine::Node* _targetTransform = nullptr;
    float _shutDownPhysicsTimer = 2.0f;
    bool _litUp = false;
    float _litUpDistance = 0.0f;
    bool _isInitialized = false;
};

}  // namespace wirecity
