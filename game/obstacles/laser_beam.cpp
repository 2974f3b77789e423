/*
 * Switches a box trigger on and off, keeps a list of the colliders inside it and raises an event
 * when one comes in or goes out. Awake finds the trigger, which TurnOn and TurnOff use without a
 * null check, so it has to run before them. Update reads the on state and the list to size the
 * beam and place its sparks.
 */
#include "game/obstacles/laser_beam.h"

#include <algorithm>

#include "engine/data/load_error.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_registry.h"
#include "game/obstacles/laser_obstacles_config.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(LaserBeam);

void LaserBeam::Inject(engine::Container& container) { _config = container.Resolve<LaserObstaclesConfig>(); }

void LaserBeam::Awake() {
    _transformCached = &node();
    _boxCollider = GetComponent<engine::BoxCollider>();
    if (!_boxCollider || !_boxCollider->isTrigger) {
        throw engine::LoadError(authoredFile().empty() ? node().Path() : authoredFile(), authoredPointer(),
                                "a LaserBeam beside a BoxCollider that is a trigger");
    }
}

void LaserBeam::Start() {
    // With no config or no particle template the beam still works: _laserParticles stays null and
    // Update stops after the scaling.
    if (!_config || _config->laserIntersectionParticles.empty()) return;
    _laserParticlesTransform = &scene().Instantiate(_config->laserIntersectionParticles.path, _transformCached);
    _laserParticles = _laserParticlesTransform->GetComponentInChildren<engine::ParticleSystem>(true);
}

void LaserBeam::TurnOn() {
    _turnedOn = true;
    _boxCollider->SetEnabled(true);
}

void LaserBeam::TurnOff() {
    _turnedOn = false;
    // Emptied first: disabling the trigger reports its exits at once, and each leaves once.
    std::vector<engine::Collider*> leaving = std::move(_cachedColliders);
    _cachedColliders.clear();
    _cachedTransforms.clear();
    _boxCollider->SetEnabled(false);
    for (engine::Collider* collider : leaving) CollisionEnded.Raise(collider);
}

void LaserBeam::OnTriggerEnter(engine::Collider& other) {
    if (!_turnedOn) return;
    if (std::find(_cachedColliders.begin(), _cachedColliders.end(), &other) != _cachedColliders.end()) return;
    _cachedColliders.push_back(&other);
    _cachedTransforms.push_back(&other.node());
    CollisionStarted.Raise(&other);
}

void LaserBeam::OnTriggerExit(engine::Collider& other) {
    auto it = std::find(_cachedColliders.begin(), _cachedColliders.end(), &other);
    if (it == _cachedColliders.end()) return;
    // Both lists hold a collider and its node at the same index, so the place found in one is used
    // to erase from the other.
    const size_t index = size_t(it - _cachedColliders.begin());
    _cachedColliders.erase(it);
    _cachedTransforms.erase(_cachedTransforms.begin() + std::ptrdiff_t(index));
    CollisionEnded.Raise(&other);
}

void LaserBeam::Update(float dt) {
    engine::Vec3 scale = _transformCached->localScale();
    // At 15 units a second the default beam grows from 0 to 3 in 0.2 seconds. The clamp holds it
    // at either end and needs sizeOff to be no greater than sizeOn.
    const float z = scale.z + (_turnedOn ? dt : -dt) * _scaleSpeed;
    _transformCached->SetLocalScale(engine::Vec3(1.0f, 1.0f, std::clamp(z, sizeOff, sizeOn)));
    if (!_laserParticles) return;
    if (_cachedTransforms.empty()) {
        if (_laserParticles->isPlaying()) _laserParticles->Stop();
        return;
    }
    engine::Vec3 sum(0.0f);
    for (engine::Node* hit : _cachedTransforms) sum += hit->position();
    // The sparks sit at the average position: hits at z 1 and z 3 put them at z 2. The return
    // above for an empty list keeps this from dividing by zero.
    _laserParticlesTransform->SetPosition(sum / float(_cachedTransforms.size()));
    if (!_laserParticles->isPlaying()) _laserParticles->Play();
}

}  // namespace wirecity
