#pragma once
#include "engine/scene/component.h"
#include "game/flow/reseting_controller.h"

namespace wirecity {

class AttachementPoint;
class CableTipView;

// Plugs a tip into its authored socket shortly after the tip starts running, and again after
// a segment reset.
class CableTipAutoAttachOnStart final : public engine::Component, public IResetable {
public:
    AttachementPoint* targetPoint = nullptr;

    void Reflect(engine::FieldVisitor& v) override;

    void Awake() override;
    void Update(float dt) override;

    void ResetObject() override;
    bool connected() const { return _connected; }

private:
    CableTipView* _cableTip = nullptr;
    float _connectDelay = 0.1f;
    bool _connected = false;
};

}  // namespace wirecity
