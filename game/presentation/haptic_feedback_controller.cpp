/*
 * Turns game events into vibrations. Awake subscribes the handlers, which pick a pattern from the
 * config and pass it to TriggerHaptics, the gate that checks the player's switch, the pause flag
 * and the shared interval timer. Two effects are spread over time instead: damage to a cable and
 * the light-up after a won stage only set state in their handlers, and Update plays from that
 * state frame by frame. Inject must run before Awake, and OnDestroy has to undo each subscription
 * Awake made.
 */
#include "game/presentation/haptic_feedback_controller.h"

#include "engine/core/log.h"
#include "engine/scene/container.h"
#include "engine/scene/type_registry.h"
#include "engine/storage/key_value_store.h"
#include "game/cables/attachement_point.h"
#include "game/cities/cities_controller.h"
#include "game/cities/city_particles.h"
#include "game/flow/segments_controller.h"
#include "game/flow/stages_controller.h"
#include "game/input/input_controller.h"
#include "game/neons/neon_sign_flat_animation_controller.h"
#include "game/obstacles/laser_obstacles_controller.h"
#include "game/platform/publisher_sdk.h"
#include "game/ui/haptics_buttons.h"

namespace wirecity {

ENGINE_REGISTER_ASSET(HapticFeedbackConfig);
ENGINE_REGISTER_COMPONENT(HapticFeedbackInstaller);
ENGINE_REGISTER_COMPONENT(HapticFeedbackController);

// Awake warns when the config is null and the handlers test it before reading a pattern, so a game
// without one runs on silently.
void HapticFeedbackController::Inject(engine::Container& container) {
    _config = container.Resolve<HapticFeedbackConfig>();
    _haptics = container.Resolve<Haptics>();
    _store = container.Resolve<engine::KeyValueStore>();
    _sdk = container.Resolve<PublisherSdk>();
}

void HapticFeedbackController::Awake() {
    if (!_config) engine::Log::Warning("HapticFeedbackController: no HapticFeedbackConfig is installed; the game plays without vibration");
    // Later changes arrive through HapticsToggled, so the stored switch is read just this once.
    _currentlyActive = HapticsSwitchIsOn(_store, _haptics);
    StagesController::StageFinished.Subscribe<&HapticFeedbackController::OnStageFinished>(this);
    SegmentsController::SegmentFinished.Subscribe<&HapticFeedbackController::OnSegmentFinished>(this);
    AttachementPoint::Attached.Subscribe<&HapticFeedbackController::OnAttached>(this);
    AttachementPoint::Detached.Subscribe<&HapticFeedbackController::OnDetached>(this);
    InputController::CablePickedUp.Subscribe<&HapticFeedbackController::OnCablePickedUp>(this);
    NeonSignFlatAnimationController::AnimationProgressed.Subscribe<&HapticFeedbackController::OnNeonAnimationProgressed>(this);
    LaserObstaclesController::CuttingInProgress.Subscribe<&HapticFeedbackController::OnCuttingInProgress>(this);
    HapticFeedbackButton::RequestHapticFeedback.Subscribe<&HapticFeedbackController::OnRequestHapticFeedback>(this);
    ToggleHapticsButton::HapticsToggled.Subscribe<&HapticFeedbackController::OnHapticsToggled>(this);
    // This event belongs to the SDK object, unlike the others, which are reached through their
    // classes. Without an SDK nothing sets _hapticsPaused and it stays false.
    if (_sdk) _sdk->PauseGameAudioRequested.Subscribe<&HapticFeedbackController::OnPauseGameAudioRequested>(this);
    CitiesController::DistrictShown.Subscribe<&HapticFeedbackController::OnCityShown>(this);
    CitiesController::DistrictHidden.Subscribe<&HapticFeedbackController::OnCityHidden>(this);
    CitiesController::CityComplete.Subscribe<&HapticFeedbackController::OnCityComplete>(this);
    CitiesController::ParcelComplete.Subscribe<&HapticFeedbackController::OnParcelComplete>(this);
    CityFinishedParticleSystem::Fired.Subscribe<&HapticFeedbackController::OnCityParticlesFired>(this);
}

void HapticFeedbackController::OnDestroy() {
    // The events can outlive this component, and a binding left behind would call into a destroyed
    // object. A subscription added to Awake needs its counterpart here.
    StagesController::StageFinished.Unsubscribe<&HapticFeedbackController::OnStageFinished>(this);
    SegmentsController::SegmentFinished.Unsubscribe<&HapticFeedbackController::OnSegmentFinished>(this);
    AttachementPoint::Attached.Unsubscribe<&HapticFeedbackController::OnAttached>(this);
    AttachementPoint::Detached.Unsubscribe<&HapticFeedbackController::OnDetached>(this);
    InputController::CablePickedUp.Unsubscribe<&HapticFeedbackController::OnCablePickedUp>(this);
    NeonSignFlatAnimationController::AnimationProgressed.Unsubscribe<&HapticFeedbackController::OnNeonAnimationProgressed>(this);
    LaserObstaclesController::CuttingInProgress.Unsubscribe<&HapticFeedbackController::OnCuttingInProgress>(this);
    HapticFeedbackButton::RequestHapticFeedback.Unsubscribe<&HapticFeedbackController::OnRequestHapticFeedback>(this);
    ToggleHapticsButton::HapticsToggled.Unsubscribe<&HapticFeedbackController::OnHapticsToggled>(this);
    if (_sdk) _sdk->PauseGameAudioRequested.Unsubscribe<&HapticFeedbackController::OnPauseGameAudioRequested>(this);
    CitiesController::DistrictShown.Unsubscribe<&HapticFeedbackController::OnCityShown>(this);
    CitiesController::DistrictHidden.Unsubscribe<&HapticFeedbackController::OnCityHidden>(this);
    CitiesController::CityComplete.Unsubscribe<&HapticFeedbackController::OnCityComplete>(this);
    CitiesController::ParcelComplete.Unsubscribe<&HapticFeedbackController::OnParcelComplete>(this);
    CityFinishedParticleSystem::Fired.Unsubscribe<&HapticFeedbackController::OnCityParticlesFired>(this);
}

void HapticFeedbackController::OnCityComplete(int) {
    if (_config) TriggerHaptics(_config->cityFinished, true);
}

// A finished parcel plays the pattern called districtFinished. It is forced, so an unforced
// pattern played just before cannot swallow it.
void HapticFeedbackController::OnParcelComplete(ParcelView*) {
    if (_config) TriggerHaptics(_config->districtFinished, true);
}

void HapticFeedbackController::OnCityParticlesFired() {
    // Unforced, so bursts that follow each other closely are thinned to one pattern per interval.
    if (_config) TriggerHaptics(_config->cityParticlesFired, false);
}

void HapticFeedbackController::TriggerHaptics(HapticPattern pattern, bool force) {
    // These conditions stop forced patterns too. A pattern refused here is dropped, not queued,
    // and leaves the timer as it was.
    if (_hapticsPaused || !_currentlyActive || !_config) return;
    // With the default interval of 0.2 and frames of 0.06, the timer stands at 0.02 after three
    // frames and an unforced pattern is still dropped; after the fourth it is at -0.04 and the
    // pattern plays.
    if (_hapticTimer > 0.0f && !force) return;
    if (_haptics) _haptics->Play(pattern);
    // Forced patterns restart the interval as well, so unforced ones stay quiet for a while after
    // an important one.
    _hapticTimer = _config->minimumHapticInterval;
}

void HapticFeedbackController::Update(float dt) {
    if (!_config) return;
    // The timer may run far below zero. Only its sign is tested, and the next pattern overwrites
    // it.
    _hapticTimer -= dt;
    // Asks again on each frame while the cutting lasts; the interval turns these requests into a
    // steady pulse.
    if (_damagedCableHapticActive) TriggerHaptics(_config->cableDamaged, false);
    if (!_neonInitialHapticsIndex) return;
    const std::vector<float>& delays = _config->neonInitialLightUpHapticDelays;
    // A reference into the optional, so the increment below advances the stored index. It must not
    // be used after the reset.
    size_t& index = *_neonInitialHapticsIndex;
    // Ends the sequence on the frame after its last impact. An empty list ends on the first Update
    // after the win without a tap.
    if (index >= delays.size()) {
        _neonInitialHapticsIndex.reset();
        return;
    }
    // The delays count from the win; one impact a frame at most, so a long frame defers the next.
    _neonInitialHapticsTimer += dt;
    // The delays are expected in ascending order: a smaller one after a larger one is already due
    // and fires on the next frame.
    if (_neonInitialHapticsTimer >= delays[index]) {
        // Forced, because the delays may lie closer together than the minimum interval. The index
        // advances even when the switch or a pause suppresses the tap, so missed taps are not made
        // up later.
        TriggerHaptics(HapticPattern::LightImpact, true);
        ++index;
    }
}

void HapticFeedbackController::OnStageFinished(int, bool success) {
    if (!_config) return;
    if (!success) {
        TriggerHaptics(_config->stageFailure, true);
        return;
    }
    // A win plays nothing here; it only arms the sequence that Update runs. Setting both values
    // makes a new win start again from the first delay, even if an earlier sequence is still
    // running.
    _neonInitialHapticsTimer = 0.0f;
    _neonInitialHapticsIndex = 0;
}

void HapticFeedbackController::OnSegmentFinished(SegmentView*, int) {
    if (_config) TriggerHaptics(_config->segmentCompleted, true);
}

void HapticFeedbackController::OnAttached(AttachementPoint*) {
    if (_config) TriggerHaptics(_config->cableConnected, false);
}

void HapticFeedbackController::OnDetached(AttachementPoint*) {
    // Cable events share the interval with the other unforced patterns. If a detach and a pick-up
    // are raised within 0.2 of each other, only the first is felt.
    if (_config) TriggerHaptics(_config->cableDisconnected, false);
}

void HapticFeedbackController::OnCablePickedUp(CableTipView*) {
    if (_config) TriggerHaptics(_config->cableGrabbed, false);
}

// The city's signs run their light too; only the stage's sign taps.
void HapticFeedbackController::OnNeonAnimationProgressed() {
    if (_config && !_showingCity) TriggerHaptics(_config->neonAnimation, false);
}

void HapticFeedbackController::OnRequestHapticFeedback() {
    if (_config) TriggerHaptics(_config->uiButtonPressed, true);
}

// Takes the new state from the event and does not write it to the store.
void HapticFeedbackController::OnHapticsToggled(bool value) { _currentlyActive = value; }

// Kept apart from the player's switch, so the end of a pause brings back whatever the switch says.
void HapticFeedbackController::OnPauseGameAudioRequested(bool pause) { _hapticsPaused = pause; }

}  // namespace wirecity
