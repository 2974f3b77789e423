#pragma once
#include "engine/scene/component.h"
#include "game/flow/events/event.h"

namespace engine {
class ParticleSystem;
}

namespace wirecity {

class NeonView;
class NeonsConfig;

// Sparks that burst from a won stage's sign in one of its colours, at random intervals for as
// long as the sign stands.
class NeonFinishedParticleSystem final : public engine::Component {
public:
    static inline Event<> Fired{"NeonFinishedParticleSystem.Fired"};

    void Inject(engine::Container& container) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update(float dt) override;

    float fireTimer() const { return _fireTimer; }

private:
    void OnStageFinished(int stageId, bool success);

    NeonsConfig* _config = nullptr;
    engine::ParticleSystem* _particleSystem = nullptr;
    NeonView* _parentNeon = nullptr;
    float _fireTimer = -1.0f;
};

}  // namespace wirecity
