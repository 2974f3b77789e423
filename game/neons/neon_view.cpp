/*
 * Brings a sign's parts from dark to lit, then leaves the sign to its own running animation.
 * Initialize gives each part a progress value, negative while it waits; LightUp or LightUpPartialy
 * sets how many parts may advance, and Update moves those along. Initialize has to come before
 * either, since it puts that number back to 0, and with 0 Update advances nothing.
 */
#include "game/neons/neon_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "engine/storage/key_value_store.h"
#include "game/flow/segments_controller.h"
#include "game/flow/stages_controller.h"
#include "game/neons/neon_pole.h"
#include "game/neons/neon_sign_renderer.h"
#include "game/neons/neons_config.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(NeonView);

void NeonView::Inject(engine::Container& container) {
    _config = container.Resolve<NeonsConfig>();
    _store = container.Resolve<engine::KeyValueStore>();
}

void NeonView::Awake() {
    _neonSign = GetComponentInChildren<INeonSignRenderer>(true);
    _neonPole = GetComponentInChildren<NeonPole>(true);
    SegmentsController::AllSegmentsFinished.Subscribe<&NeonView::OnAllSegmentsFinished>(this);
    StagesController::LoadingMenuStarted.Subscribe<&NeonView::OnLoadingStarted>(this);
}

void NeonView::OnDestroy() {
    // The events are static and outlive the sign, so both subscriptions made in Awake have to be
    // undone here.
    SegmentsController::AllSegmentsFinished.Unsubscribe<&NeonView::OnAllSegmentsFinished>(this);
    StagesController::LoadingMenuStarted.Unsubscribe<&NeonView::OnLoadingStarted>(this);
}

void NeonView::Initialize(const std::vector<ElectroColorConfig*>* overrideColors, bool noLightUpDelay) {
    if (_neonSign) {
        _neonSign->Initialize(overrideColors ? *overrideColors : neonColors);
        _neonSign->ShowNeon();
    }
    // Sized by neonColors even when overrideColors is given, so the number of parts to light never
    // follows the override.
    _colorDelays.assign(neonColors.size(), 0.0f);
    _isHidden = false;
    _isLitUp = false;
    _litPartsAmount = 0;
    const bool quick = noLightUpDelay || (_store && _store->HasKey(kNeonCameraKey));
    const float speed = _config ? _config->lightUpAnimationSpeed : 0.0f;
    for (float& delay : _colorDelays) {
        if (quick) {
            delay = engine::Random::Range(-0.2f, 0.0f);
        } else if (_config) {
            // Scaled by the speed because Update adds dt times the same speed: a drawn delay of
            // 1.5 s at speed 0.5 is stored as -0.75 and reaches zero after 1.5 s.
            delay = -engine::Random::Range(_config->lightUpDelayMin, _config->lightUpDelayMax) * speed;
        }
    }
}

void NeonView::LightUp() {
    _litPartsAmount = int(neonColors.size());
    if (_neonSign) _neonSign->SetAsLit();
    Lit.Raise();
}

void NeonView::LightUpPartialy(float lightAmount) {
    // Rounds down, so 5 parts at 0.5 let the first 2 advance; the others keep their waiting time
    // untouched.
    _litPartsAmount = int(std::floor(float(neonColors.size()) * lightAmount));
}

void NeonView::SkipLightUpAnimation() {
    _isLitUp = true;
    if (_neonSign) _neonSign->StartAnimation();
}

void NeonView::HidePole() {
    if (_neonPole) _neonPole->node().SetActive(false);
}

void NeonView::ShowNeon() {
    if (_neonSign) _neonSign->ShowNeon();
    _isHidden = false;
}

void NeonView::HideNeon() {
    if (_neonSign) _neonSign->HideNeon();
    _isHidden = true;
}

void NeonView::OnAllSegmentsFinished() { ShowNeon(); }

void NeonView::OnLoadingStarted() {
    if (_neonSign) _neonSign->StopAnimation();
}

void NeonView::Update(float dt) {
    if (_isLitUp || !_neonSign || !_config) return;
    const size_t parts = _colorDelays.size();
    for (size_t i = 0; i < parts && int(i) < _litPartsAmount; ++i) {
        const bool waiting = _colorDelays[i] < 0.0f;
        _colorDelays[i] += dt * _config->lightUpAnimationSpeed;
        // The sign of the progress before and after the step is compared, so the event is raised
        // once, on the step that crosses zero.
        if (waiting && _colorDelays[i] >= 0.0f) PartLightingStarted.Raise(int(i));
        _neonSign->SetLightAmount(i, _config->lightUpAnimation.Evaluate(std::clamp(_colorDelays[i], 0.0f, 1.0f)));
        // The last part in the list decides the handover, at 0.9 of its progress; from then on
        // Update returns at once.
        if (i + 1 == parts && _colorDelays[i] >= 0.9f) {
            _neonSign->StartAnimation();
            _isLitUp = true;
        }
    }
}

}  // namespace wirecity
