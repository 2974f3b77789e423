#pragma once
#include "engine/scene/component.h"

namespace engine {
class ParticleSystem;
}

namespace wirecity {

class AttachementPoint;
class ElectroColorConfig;
class ElectroColorConnector;

// A burst in a socket's colour in the frame the socket links or unlinks, once however many
// reports of that frame arrive.
class ElectroColorConnectorParticleSystemView final : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;
    void OnEndOfFrame() override;

    ElectroColorConfig* currentColor() const { return _currentColor; }

private:
    void OnAttachedOrDetached(AttachementPoint* point);
    void OnColorChanged(ElectroColorConfig* color);

    engine::ParticleSystem* _particleSystem = nullptr;
    AttachementPoint* _parentAttachementPoint = nullptr;
    ElectroColorConnector* _connector = nullptr;
    ElectroColorConfig* _currentColor = nullptr;
    bool _triggerScheduled = false;
};

}  // namespace wirecity
