/*
 * Plays a particle system when the power box above it gets its expected colour and stops it when
 * the colour is lost. Awake decides whether to listen to the box at all; the handler then follows
 * its TargetFinishedChanged.
 */
#include "game/colors/electro_color_target_particle_system_controller.h"

#include "engine/render/particle_system.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "game/colors/electro_color_target.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(ElectroColorTargetParticleSystemController);

void ElectroColorTargetParticleSystemController::Awake() {
    _particleSystem = GetComponent<engine::ParticleSystem>();
    if (_particleSystem) _particleSystem->Stop();
    _parentTarget = GetComponentInParent<ElectroColorTarget>();
    // Decided once: a later change of expectedColor neither adds nor drops the subscription.
    if (_parentTarget && (!assosiatedColor || assosiatedColor == _parentTarget->expectedColor)) {
        _subscribed = _parentTarget;
        _subscribed->TargetFinishedChanged.Subscribe<&ElectroColorTargetParticleSystemController::OnTargetFinishedChanged>(this);
    }
}

void ElectroColorTargetParticleSystemController::OnDestroy() {
    if (_subscribed) _subscribed->TargetFinishedChanged.Unsubscribe<&ElectroColorTargetParticleSystemController::OnTargetFinishedChanged>(this);
    _subscribed = nullptr;
}

void ElectroColorTargetParticleSystemController::OnTargetFinishedChanged(bool achieved) {
    // The flag is read at each event, so it can change at run time; while it is set, a running
    // system is not stopped here either.
    if (!_particleSystem || !_parentTarget || _parentTarget->skipSegmentFinishedAnimation) return;
    if (achieved) {
        _particleSystem->Play();
    } else {
        _particleSystem->Stop();
    }
}

}  // namespace wirecity
