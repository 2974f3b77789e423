#pragma once
#include <vector>

#include "engine/physics/collider.h"
#include "engine/scene/component.h"
#include "game/flow/events/event.h"

namespace engine {
class BoxCollider;
class Collider;
class ParticleSystem;
}  // namespace engine

namespace wirecity {

class LaserObstaclesConfig;

// One beam of a laser: a box trigger along its node's z axis that grows while on and shrinks
// while off, with sparks where it meets something.
class LaserBeam final : public engine::Component {
public:
    Event<engine::Collider*> CollisionStarted;
    Event<engine::Collider*> CollisionEnded;

    float sizeOff = 0.0f;
    float sizeOn = 3.0f;

    void Reflect(engine::FieldVisitor& v) override {
        v("sizeOff", sizeOff);
        v("sizeOn", sizeOn);
    }

    void Inject(engine::Container& container) override;
    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    void TurnOn();
    void TurnOff();

    bool turnedOn() const { return _turnedOn; }
    const std::vector<engine::Collider*>& cachedColliders() const { return _cachedColliders; }
    engine::ParticleSystem* laserParticles() const { return _laserParticles; }

private:
    LaserObstaclesConfig* _config = nullptr;
    engine::Node* _transformCached = nullptr;
    engine::BoxCollider* _boxCollider = nullptr;
    std::vector<engine::Collider*> _cachedColliders;
    std::vector<engine::Node*> _cachedTransforms;
    bool _turnedOn = false;
    float _scaleSpeed = 15.0f;
    engine::Node* _laserParticlesTransform = nullptr;
    engine::ParticleSystem* _laserParticles = nullptr;
};

}  // namespace wirecity
