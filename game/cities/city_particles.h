#pragma once
#include "engine/scene/component.h"
#include "game/flow/events/event.h"

namespace engine {
class ParticleSystem;
}

namespace wirecity {

class ParcelView;

// Bursts over its parcel when the parcel is completed, and over every parcel when the city is.
class ParcelFinishedParticleSystem final : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnParcelComplete(ParcelView* parcel);
    void OnCityComplete(int cityId);

    engine::ParticleSystem* _particleSystem = nullptr;
    ParcelView* _parentParcel = nullptr;
};

// Fireworks over a completed city: every three seconds, two times in three, after a random start.
class CityFinishedParticleSystem final : public engine::Component {
public:
    static inline Event<> Fired{"CityFinishedParticleSystem.Fired"};

    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

    bool firing() const { return _firing; }

private:
    void OnCityComplete(int cityId);

    engine::ParticleSystem* _particleSystem = nullptr;
    bool _firing = false;
    float _fireParticlesTimer = 0.0f;
    static constexpr float _fireParticlesTime = 3.0f;
    static constexpr float _fireParticlesDelayMin = 0.0f;
    static constexpr float _fireParticlesDelayMax = 1.0f;
    static constexpr float _fireParticlesProbability = 0.66f;
};

}  // namespace wirecity
