/*
 * Plays the sound effects for game events, taking the clips from the config. Handlers choose one
 * of three routes: at once for single game events, rate limited for button taps and neon
 * particles, and looped for the damage to a cable. The first two share the source on this node,
 * while the loop has its own on the first child. The player's switch and the SDK's pause requests
 * mute both sources together. Awake finds the sources and reads the switch before Start applies
 * it.
 */
#include "game/presentation/sfx_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "engine/storage/key_value_store.h"
#include "game/cables/attachement_point.h"
#include "game/cables/cable_tip_view.h"
#include "game/colors/electro_color_target.h"
#include "game/economy/skins_controller.h"
#include "game/flow/segments_controller.h"
#include "game/flow/stages_controller.h"
#include "game/neons/neon_finished_particle_system.h"
#include "game/obstacles/laser_obstacles_controller.h"
#include "game/platform/publisher_sdk.h"
#include "game/ui/audio_buttons.h"

namespace wirecity {

ENGINE_REGISTER_ASSET(SFXConfig);
ENGINE_REGISTER_COMPONENT(SFXInstaller);
ENGINE_REGISTER_COMPONENT(SFXController);

namespace {
constexpr const char* kSfxEnabledKey = "SfxEnabled";
}

void SFXController::Inject(engine::Container& container) {
    _config = container.Resolve<SFXConfig>();
    _store = container.Resolve<engine::KeyValueStore>();
    _sdk = container.Resolve<PublisherSdk>();
}

void SFXController::Awake() {
    _source = GetComponent<engine::AudioSource>();
    // The loop needs a source of its own, so that stopping it does not cut off one-shots still
    // sounding. Without a child, or without a source on it, the looped effect is left out.
    if (node().childCount() > 0) _sourceLooped = node().child(0).GetComponent<engine::AudioSource>();
    if (!_config) engine::Log::Warning("SFXController: no SFXConfig is installed; the game plays without sound effects");
    // A missing key reads as 1, so effects are on until the player switches them off.
    if (_store) _canPlay = _store->GetInt(kSfxEnabledKey, 1) == 1;
    SFXButton::RequestPositiveSoundEffect.Subscribe<&SFXController::OnPositive>(this);
    SFXButton::RequestNegativeSoundEffect.Subscribe<&SFXController::OnNegative>(this);
    SFXButton::RequestPurchaseSoundEffect.Subscribe<&SFXController::OnPurchase>(this);
    CableTipView::Attached.Subscribe<&SFXController::OnCableAttached>(this);
    AttachementPoint::Detached.Subscribe<&SFXController::OnPointDetached>(this);
    ElectroColorTarget::PowerBoxTurnedOn.Subscribe<&SFXController::OnPowerBoxTurnedOn>(this);
    ElectroColorTarget::PowerBoxTurnedOff.Subscribe<&SFXController::OnPowerBoxTurnedOff>(this);
    SegmentsController::SegmentFinished.Subscribe<&SFXController::OnSegmentFinished>(this);
    StagesController::StageFinished.Subscribe<&SFXController::OnStageFinished>(this);
    SkinsController::SkinUnlocked.Subscribe<&SFXController::OnSkinUnlocked>(this);
    SkinsController::SkinChanged.Subscribe<&SFXController::OnSkinChanged>(this);
    SFXEnabledToggle::SfxToggled.Subscribe<&SFXController::OnSfxToggled>(this);
    LaserObstaclesController::CuttingInProgress.Subscribe<&SFXController::OnCuttingInProgress>(this);
    NeonFinishedParticleSystem::Fired.Subscribe<&SFXController::OnNeonParticlesFired>(this);
    // Pause requests come from the SDK object itself, so without one the mute depends on the
    // player's switch alone.
    if (_sdk) _sdk->PauseGameAudioRequested.Subscribe<&SFXController::OnPauseGameAudioRequested>(this);
}

void SFXController::OnDestroy() {
    // Undoes Awake's subscriptions one by one, since the events can outlive this component and
    // would otherwise call a destroyed object.
    SFXButton::RequestPositiveSoundEffect.Unsubscribe<&SFXController::OnPositive>(this);
    SFXButton::RequestNegativeSoundEffect.Unsubscribe<&SFXController::OnNegative>(this);
    SFXButton::RequestPurchaseSoundEffect.Unsubscribe<&SFXController::OnPurchase>(this);
    CableTipView::Attached.Unsubscribe<&SFXController::OnCableAttached>(this);
    AttachementPoint::Detached.Unsubscribe<&SFXController::OnPointDetached>(this);
    ElectroColorTarget::PowerBoxTurnedOn.Unsubscribe<&SFXController::OnPowerBoxTurnedOn>(this);
    ElectroColorTarget::PowerBoxTurnedOff.Unsubscribe<&SFXController::OnPowerBoxTurnedOff>(this);
    SegmentsController::SegmentFinished.Unsubscribe<&SFXController::OnSegmentFinished>(this);
    StagesController::StageFinished.Unsubscribe<&SFXController::OnStageFinished>(this);
    SkinsController::SkinUnlocked.Unsubscribe<&SFXController::OnSkinUnlocked>(this);
    SkinsController::SkinChanged.Unsubscribe<&SFXController::OnSkinChanged>(this);
    SFXEnabledToggle::SfxToggled.Unsubscribe<&SFXController::OnSfxToggled>(this);
    LaserObstaclesController::CuttingInProgress.Unsubscribe<&SFXController::OnCuttingInProgress>(this);
    NeonFinishedParticleSystem::Fired.Unsubscribe<&SFXController::OnNeonParticlesFired>(this);
    if (_sdk) _sdk->PauseGameAudioRequested.Unsubscribe<&SFXController::OnPauseGameAudioRequested>(this);
}

void SFXController::Start() {
    // Applies the stored switch to both sources before listeners are told about it.
    SetMuted(!_canPlay);
    SoundEffectsEnabled.Raise(_canPlay);
}

// Runs on below zero when nothing plays; PlayLimited only asks whether it is still positive.
void SFXController::Update(float dt) { _minimumSfxDelayTimer -= dt; }

void SFXController::PlayAtOnce(engine::AudioClip* clip) {
    // A one-shot leaves the source's clip alone and lets several effects overlap. A clip missing
    // from the config is passed over.
    if (_source && clip) _source->PlayOneShot(*clip);
}

void SFXController::PlayLimited(engine::AudioClip* clip) {
    // An effect that comes too early is dropped, not postponed, so a late click never follows its
    // tap.
    if (_minimumSfxDelayTimer > 0.0f) return;
    PlayAtOnce(clip);
    // One timer serves all limited effects, so a burst of neon particles can suppress a button tap
    // that follows at once. Effects played through PlayAtOnce neither check nor restart it.
    _minimumSfxDelayTimer = _minimumSfxDelay;
}

void SFXController::PlayLoopedSoundEffect(engine::AudioClip* clip) {
    // Returning before the assignment leaves the child source untouched when there is no clip to
    // loop.
    if (!_sourceLooped || !clip) return;
    _sourceLooped->clip = clip;
    _sourceLooped->Play();
}

void SFXController::StopLoopedSoundEffect() {
    if (_sourceLooped) _sourceLooped->Stop();
}

// Both sources have to change together, or a cutting loop would go on sounding after the switch is
// turned off.
void SFXController::SetMuted(bool muted) {
    if (_source) _source->SetMute(muted);
    if (_sourceLooped) _sourceLooped->SetMute(muted);
}

void SFXController::OnPositive() {
    if (_config) PlayLimited(_config->tapPositive);
}

void SFXController::OnNegative() {
    if (_config) PlayLimited(_config->tapNegative);
}

void SFXController::OnPurchase() {
    if (_config) PlayLimited(_config->tapPurchase);
}

void SFXController::OnCableAttached(CableTipView*) {
    // Connecting and disconnecting skip the limit, so each is heard even when they follow each
    // other quickly.
    if (_config) PlayAtOnce(_config->cableConnected);
}

void SFXController::OnPointDetached(AttachementPoint*) {
    if (_config) PlayAtOnce(_config->cableDisconnected);
}

void SFXController::OnPowerBoxTurnedOn(ElectroColorTarget*) {
    if (_config) PlayAtOnce(_config->powerBoxTurnedOn);
}

void SFXController::OnPowerBoxTurnedOff(ElectroColorTarget*) {
    if (_config) PlayAtOnce(_config->powerBoxTurnedOff);
}

void SFXController::OnSegmentFinished(SegmentView*, int) {
    if (_config) PlayAtOnce(_config->segmentFinished);
}

void SFXController::OnStageFinished(int, bool success) {
    // One event covers both outcomes, and the flag chooses between the success and failure clips.
    if (_config) PlayAtOnce(success ? _config->stageSuccess : _config->stageFailure);
}

void SFXController::OnSkinUnlocked(int, SkinConfig*) {
    if (_config) PlayAtOnce(_config->skinUnlocked);
}

void SFXController::OnSkinChanged(int, SkinConfig*) {
    if (_config) PlayAtOnce(_config->skinSelected);
}

void SFXController::OnNeonParticlesFired() {
    // Limited, as many particle bursts close together would otherwise pile up the same clip.
    if (_config) PlayLimited(_config->neonParticles);
}

void SFXController::OnSfxToggled() {
    // The event brings no value, so this flag is the one that is flipped, and the store, the mute
    // and the listeners all follow from it.
    _canPlay = !_canPlay;
    if (_store) _store->SetInt(kSfxEnabledKey, _canPlay ? 1 : 0);
    SetMuted(!_canPlay);
    SoundEffectsEnabled.Raise(_canPlay);
}

// With the switch off an advert's resume must not bring the sound back.
void SFXController::OnPauseGameAudioRequested(bool pause) {
    if (_canPlay) SetMuted(pause);
}

void SFXController::OnCuttingInProgress(bool isBeingCut) {
    // The event acts as a start and stop signal. Without a config the null clip starts nothing,
    // and the stop at the end does no harm to one-shots on the other source.
    if (isBeingCut) PlayLoopedSoundEffect(_config ? _config->cableDamaged : nullptr);
    else StopLoopedSoundEffect();
}

}  // namespace wirecity
