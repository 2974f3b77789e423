/*
 * Plays a burst of particles again and again, at random delays, once a stage has been won. Start
 * tints the particles with a random colour of the parent sign. OnStageFinished arms _fireTimer,
 * and Update counts it down, plays the burst, raises Fired and draws the next delay. A timer at or
 * below zero means idle, which is also its state before a win.
 */
#include "game/neons/neon_finished_particle_system.h"

#include "engine/core/random.h"
#include "engine/render/particle_system.h"
#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "game/flow/stages_controller.h"
#include "game/neons/neon_view.h"
#include "game/neons/neons_config.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(NeonFinishedParticleSystem);

void NeonFinishedParticleSystem::Inject(engine::Container& container) { _config = container.Resolve<NeonsConfig>(); }

void NeonFinishedParticleSystem::Awake() {
    _particleSystem = GetComponent<engine::ParticleSystem>();
    _parentNeon = GetComponentInParent<NeonView>();
    StagesController::StageFinished.Subscribe<&NeonFinishedParticleSystem::OnStageFinished>(this);
}

void NeonFinishedParticleSystem::Start() {
    if (!_particleSystem || !_parentNeon || _parentNeon->neonColors.empty()) return;
    const auto& colors = _parentNeon->neonColors;
    // A null colour in the list leaves the particle system's own start colour in place.
    if (const ElectroColorConfig* color = colors[size_t(engine::Random::Range(0, int(colors.size())))]) {
        _particleSystem->startColor = color->particlesColor;
    }
}

void NeonFinishedParticleSystem::OnDestroy() {
    StagesController::StageFinished.Unsubscribe<&NeonFinishedParticleSystem::OnStageFinished>(this);
}

void NeonFinishedParticleSystem::OnStageFinished(int, bool success) {
    // The first delay comes from the light-up range; Update draws the later ones from the
    // particles range. A lost stage leaves the timer as it is.
    if (success && _config) _fireTimer = engine::Random::Range(_config->lightUpDelayMin, _config->lightUpDelayMax);
}

void NeonFinishedParticleSystem::Update(float dt) {
    if (_fireTimer <= 0.0f || !_config) return;
    _fireTimer -= dt;
    if (_fireTimer > 0.0f) return;
    if (_particleSystem) _particleSystem->Play();
    _fireTimer = engine::Random::Range(_config->particlesDelayMin, _config->particlesDelayMax);
    Fired.Raise();
}

}  // namespace wirecity
