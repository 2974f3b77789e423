#pragma once
#include "engine/scene/component.h"
#include "game/colors/electro_color_config.h"

namespace engine {
class ParticleSystem;
}

namespace wirecity {

class ElectroColorTarget;

// Sparkles on a power box while it gets its colour. A box may carry one per colour: only the
// one for the box's expected colour, and any without a colour, react.
class ElectroColorTargetParticleSystemController final : public engine::Component {
public:
    ElectroColorConfig* assosiatedColor = nullptr;

    void Reflect(engine::FieldVisitor& v) override { v("assosiatedColor", assosiatedColor); }

    void Awake() override;
    void OnDestroy() override;

    bool listening() const { return _subscribed != nullptr; }

private:
    void OnTargetFinishedChanged(bool achieved);

    ElectroColorTarget* _parentTarget = nullptr;
    ElectroColorTarget* _subscribed = nullptr;
    engine::ParticleSystem* _particleSystem = nullptr;
};

}  // namespace wirecity
