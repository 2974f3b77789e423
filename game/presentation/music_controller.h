#pragma once
#include "engine/audio/audio_clip.h"
#include "engine/data/asset.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"
#include "game/flow/events/event.h"

namespace engine {
class AudioSource;
class KeyValueStore;
}  // namespace engine

namespace wirecity {

class PublisherSdk;
class SegmentView;

// The music theme and how far and how long it dips after a finished segment or stage.
class MusicConfig final : public engine::Asset {
public:
    engine::AudioClip* theme = nullptr;
    float fadeSpeed = 4.0f;
    float fadeAmount = 0.2f;
    float segmentFinishedFadeTime = 2.0f;
    float stageFinishedFadeTime = 4.5f;

    void Reflect(engine::FieldVisitor& v) override {
        v("theme", theme);
        v("fadeSpeed", fadeSpeed);
        v("fadeAmount", fadeAmount);
        v("segmentFinishedFadeTime", segmentFinishedFadeTime);
        v("stageFinishedFadeTime", stageFinishedFadeTime);
    }
};

class MusicInstaller final : public engine::Installer {
public:
    MusicConfig* musicConfig = nullptr;

    void Reflect(engine::FieldVisitor& v) override { v("musicConfig", musicConfig); }
    void InstallBindings(engine::Container& container) override {
        if (musicConfig) container.Register(*musicConfig);
    }
};

// Loops the theme from the audio source on its node, dips it after finished segments and stages,
// and mutes it when the player switches music off or an advert brings its own sound.
class MusicController final : public engine::Component {
public:
    static inline Event<bool> MusicEnabled{"MusicController.MusicEnabled"};

    void Inject(engine::Container& container) override;
    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    void OnDestroy() override;

    // Dips the music for timeInSeconds, replacing what was left of an earlier dip.
    void FadeMusicForTime(float timeInSeconds);
    bool canPlay() const { return _canPlay; }

private:
    void OnStageFinished(int stageId, bool success);
    void OnSegmentFinished(SegmentView* segment, int index);
    void OnMusicToggle();
    void OnPauseGameAudioRequested(bool pause);

    MusicConfig* _config = nullptr;
    engine::KeyValueStore* _store = nullptr;
    PublisherSdk* _sdk = nullptr;
    engine::AudioSource* _source = nullptr;
    bool _canPlay = true;
    bool _isFaded = false;
    float _fadeTimer = 0.0f;
};

}  // namespace wirecity
