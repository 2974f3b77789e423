/*
 * Keeps one looping theme playing and steers it by volume and mute, without stopping it. Finished
 * stages and segments set a fade flag and timer, and Update moves the volume towards the matching
 * limit. The player's switch and the SDK's pause requests act on the source's mute instead, so the
 * two mechanisms do not disturb each other. Awake must come before Start, since it finds the
 * source and reads the stored switch.
 */
#include "game/presentation/music_controller.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/scene/container.h"
#include "engine/scene/type_registry.h"
#include "engine/storage/key_value_store.h"
#include "game/flow/segments_controller.h"
#include "game/flow/stages_controller.h"
#include "game/platform/publisher_sdk.h"
#include "game/ui/audio_buttons.h"

namespace wirecity {

ENGINE_REGISTER_ASSET(MusicConfig);
ENGINE_REGISTER_COMPONENT(MusicInstaller);
ENGINE_REGISTER_COMPONENT(MusicController);

namespace {
constexpr const char* kMusicEnabledKey = "MusicEnabled";
}

void MusicController::Inject(engine::Container& container) {
    _config = container.Resolve<MusicConfig>();
    _store = container.Resolve<engine::KeyValueStore>();
    _sdk = container.Resolve<PublisherSdk>();
}

void MusicController::Awake() {
    _source = GetComponent<engine::AudioSource>();
    if (!_config) engine::Log::Warning("MusicController: no MusicConfig is installed; the game plays without music");
    // Music is on for a player who has never used the switch, as a missing key reads as 1.
    if (_store) _canPlay = _store->GetInt(kMusicEnabledKey, 1) == 1;
    StagesController::StageFinished.Subscribe<&MusicController::OnStageFinished>(this);
    SegmentsController::SegmentFinished.Subscribe<&MusicController::OnSegmentFinished>(this);
    MusicEnabledToggle::MusicToggle.Subscribe<&MusicController::OnMusicToggle>(this);
    if (_sdk) _sdk->PauseGameAudioRequested.Subscribe<&MusicController::OnPauseGameAudioRequested>(this);
}

void MusicController::OnDestroy() {
    StagesController::StageFinished.Unsubscribe<&MusicController::OnStageFinished>(this);
    SegmentsController::SegmentFinished.Unsubscribe<&MusicController::OnSegmentFinished>(this);
    MusicEnabledToggle::MusicToggle.Unsubscribe<&MusicController::OnMusicToggle>(this);
    if (_sdk) _sdk->PauseGameAudioRequested.Unsubscribe<&MusicController::OnPauseGameAudioRequested>(this);
}

void MusicController::Start() {
    // Muted before it starts, so switched-off music never blips.
    if (_source) _source->SetMute(!_canPlay);
    if (_source && _config && _config->theme) {
        _source->clip = _config->theme;
        _source->loop = true;
        _source->Play();
    }
    // Announces the stored state once, so listeners already subscribed can match it without a
    // toggle.
    MusicEnabled.Raise(_canPlay);
}

void MusicController::Update(float dt) {
    if (!_config) return;
    if (_source) {
        const float step = dt * (_isFaded ? -_config->fadeSpeed : _config->fadeSpeed);
        // With the defaults and a frame of 0.05 the step is 0.2, so the volume falls from 1.0 to
        // 0.2 in four frames and climbs back as fast. fadeAmount is the floor and must not exceed
        // 1, because std::clamp requires ordered bounds.
        _source->SetVolume(std::clamp(_source->volume + step, _config->fadeAmount, 1.0f));
    }
    if (_isFaded) {
        _fadeTimer -= dt;
        // The volume was already moved this frame, so the climb back begins with the next one.
        if (_fadeTimer <= 0.0f) _isFaded = false;
    }
}

void MusicController::FadeMusicForTime(float timeInSeconds) {
    // Leaves the volume alone; Update lowers it gradually, which avoids a jump.
    _isFaded = true;
    _fadeTimer = timeInSeconds;
}

void MusicController::OnStageFinished(int, bool) {
    if (_config) FadeMusicForTime(_config->stageFinishedFadeTime);
}

void MusicController::OnSegmentFinished(SegmentView*, int) {
    if (_config) FadeMusicForTime(_config->segmentFinishedFadeTime);
}

void MusicController::OnMusicToggle() {
    // The event carries no value, so the controller's own flag is the state that gets flipped,
    // stored and announced.
    _canPlay = !_canPlay;
    if (_store) _store->SetInt(kMusicEnabledKey, _canPlay ? 1 : 0);
    if (_source) _source->SetMute(!_canPlay);
    MusicEnabled.Raise(_canPlay);
}

// With the switch off an advert's resume must not bring the music back.
void MusicController::OnPauseGameAudioRequested(bool pause) {
    if (_canPlay && _source) _source->SetMute(pause);
}

}  // namespace wirecity
