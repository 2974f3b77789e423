/*
 * Plays the celebration particles of the city view in answer to the controller's events. The
 * parcel system plays at once, for its own parcel or for the whole city. The city system is
 * switched on by CityComplete and from then on rolls for a burst at fixed intervals in Update,
 * with nothing here to switch it off.
 */
#include "game/cities/city_particles.h"

#include "engine/core/random.h"
#include "engine/render/particle_system.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "game/cities/cities_controller.h"
#include "game/cities/parcel_view.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(ParcelFinishedParticleSystem);
ENGINE_REGISTER_COMPONENT(CityFinishedParticleSystem);

void ParcelFinishedParticleSystem::Awake() {
    _particleSystem = GetComponent<engine::ParticleSystem>();
    _parentParcel = GetComponentInParent<ParcelView>();
    CitiesController::ParcelComplete.Subscribe<&ParcelFinishedParticleSystem::OnParcelComplete>(this);
    CitiesController::CityComplete.Subscribe<&ParcelFinishedParticleSystem::OnCityComplete>(this);
}

void ParcelFinishedParticleSystem::OnDestroy() {
    CitiesController::ParcelComplete.Unsubscribe<&ParcelFinishedParticleSystem::OnParcelComplete>(this);
    CitiesController::CityComplete.Unsubscribe<&ParcelFinishedParticleSystem::OnCityComplete>(this);
}

void ParcelFinishedParticleSystem::OnParcelComplete(ParcelView* parcel) {
    if (_particleSystem && parcel && parcel == _parentParcel) _particleSystem->Play();
}

void ParcelFinishedParticleSystem::OnCityComplete(int) {
    // A parcel of a city being replaced may still be subscribed until OnDestroy runs, so one
    // awaiting destruction stays still.
    if (_particleSystem && !isDestroyPending()) _particleSystem->Play();
}

void CityFinishedParticleSystem::Awake() {
    _particleSystem = GetComponent<engine::ParticleSystem>();
    CitiesController::CityComplete.Subscribe<&CityFinishedParticleSystem::OnCityComplete>(this);
}

void CityFinishedParticleSystem::OnDestroy() {
    CitiesController::CityComplete.Unsubscribe<&CityFinishedParticleSystem::OnCityComplete>(this);
}

void CityFinishedParticleSystem::OnCityComplete(int) {
    if (isDestroyPending()) return;
    _firing = true;
    // Starting below zero puts off the first roll: from -0.4 it comes after 3.4 seconds.
    _fireParticlesTimer = -engine::Random::Range(_fireParticlesDelayMin, _fireParticlesDelayMax);
}

void CityFinishedParticleSystem::Update(float dt) {
    if (!_firing) return;
    _fireParticlesTimer += dt;
    if (_fireParticlesTimer < _fireParticlesTime) return;
    if (engine::Random::Value() < _fireParticlesProbability) {
        if (_particleSystem) _particleSystem->Play();
        // Raised for each successful roll, even when there is no particle system to play.
        Fired.Raise();
    }
    // Subtracting keeps the overshoot, so the rhythm does not drift: 3.02 leaves 0.02 towards the
    // next roll.
    _fireParticlesTimer -= _fireParticlesTime;
}

}  // namespace wirecity
