#pragma once
#include "engine/scene/component.h"
#include "game/flow/reseting_controller.h"

namespace wirecity {

class AttachementPoint;

// Unplugs its socket on a reset: the links to and from its partner go.
class ResetableAttachementPoint final : public engine::Component, public IResetable {
public:
    void Awake() override;
    void ResetObject() override;

private:
    AttachementPoint* _attachementPoint = nullptr;
};

}  // namespace wirecity
