/*
 * Gathers sound clips in one asset, offers that asset to the container through an installer, and
 * declares the component that plays them. Data runs one way: the clip pointers are filled on
 * SFXConfig, SFXInstaller registers the filled asset, and SFXController keeps a pointer to an
 * SFXConfig beside its store, SDK and audio sources. Muting and the looped sound have their own
 * methods, and SoundEffectsEnabled is the one event the controller itself owns.
 */
#pragma once
#include "engine/audio/audio_clip.h"
#include "engine/data/asset.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"
#include "game/flow/events/event.h"

namespace engine {
// The types named here and below are used only through pointers in this header, so a forward
// declaration is enough. Code that calls into them has to include their own headers.
class AudioSource;
class KeyValueStore;
}  // namespace engine

namespace wirecity {

class AttachementPoint;
class CableTipView;
class ElectroColorTarget;
class PublisherSdk;
class SegmentView;
class SkinConfig;

// The clip of every sound effect.
class SFXConfig final : public engine::Asset {
public:
    // The clips start as null, and one that is never assigned stays null, so code that reads a
    // field has to expect that.
    engine::AudioClip* tapPositive = nullptr;
    engine::AudioClip* tapNegative = nullptr;
    engine::AudioClip* tapPurchase = nullptr;
    engine::AudioClip* stageSuccess = nullptr;
    engine::AudioClip* stageFailure = nullptr;
    engine::AudioClip* segmentFinished = nullptr;
    engine::AudioClip* cableConnected = nullptr;
    engine::AudioClip* cableDisconnected = nullptr;
    engine::AudioClip* cableDamaged = nullptr;
    engine::AudioClip* powerBoxTurnedOn = nullptr;
    engine::AudioClip* powerBoxTurnedOff = nullptr;
    engine::AudioClip* neonParticles = nullptr;
    engine::AudioClip* skinUnlocked = nullptr;
    engine::AudioClip* skinSelected = nullptr;

    // Each field is offered to the visitor under a string key. A new clip needs its line here as
    // well as its field, or a visitor never learns of it.
    void Reflect(engine::FieldVisitor& v) override {
        v("tapPositive", tapPositive);
        v("tapNegative", tapNegative);
        v("tapPurchase", tapPurchase);
        v("stageSuccess", stageSuccess);
        v("stageFailure", stageFailure);
        v("segmentFinished", segmentFinished);
        v("cableConnected", cableConnected);
        v("cableDisconnected", cableDisconnected);
        v("cableDamaged", cableDamaged);
        v("powerBoxTurnedOn", powerBoxTurnedOn);
        v("powerBoxTurnedOff", powerBoxTurnedOff);
        v("neonParticles", neonParticles);
        v("skinUnlocked", skinUnlocked);
        v("skinSelected", skinSelected);
    }
};

class SFXInstaller final : public engine::Installer {
public:
    SFXConfig* sfxConfig = nullptr;

    void Reflect(engine::FieldVisitor& v) override { v("sfxConfig", sfxConfig); }
    // The container receives a reference, so the pointer is checked before it is dereferenced;
    // with no asset assigned nothing is registered.
    void InstallBindings(engine::Container& container) override {
        if (sfxConfig) container.Register(*sfxConfig);
    }
};

// Plays a clip for every event of interest from the audio source on its node, and the laser's
// cutting sound looped from the source on its first child. Buttons and neon sparks go through a
// rate limit so a burst of them sounds once.
class SFXController final : public engine::Component {
public:
    // Static, so listeners can subscribe without holding a controller, and inline, so the header
    // can define it without a second definition in a source file.
    static inline Event<bool> SoundEffectsEnabled{"SFXController.SoundEffectsEnabled"};

    void Inject(engine::Container& container) override;
    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    void OnDestroy() override;

    void PlayLoopedSoundEffect(engine::AudioClip* clip);
    void StopLoopedSoundEffect();
    bool canPlay() const { return _canPlay; }

private:
    void PlayAtOnce(engine::AudioClip* clip);
    void PlayLimited(engine::AudioClip* clip);
    void SetMuted(bool muted);

    void OnPositive();
    void OnNegative();
    void OnPurchase();
    void OnCableAttached(CableTipView* tip);
    void OnPointDetached(AttachementPoint* point);
    void OnPowerBoxTurnedOn(ElectroColorTarget* target);
    void OnPowerBoxTurnedOff(ElectroColorTarget* target);
    void OnSegmentFinished(SegmentView* segment, int index);
    void OnStageFinished(int stageId, bool success);
    void OnSkinUnlocked(int skinId, SkinConfig* skin);
    void OnSkinChanged(int skinId, SkinConfig* skin);
    void OnNeonParticlesFired();
    void OnSfxToggled();
    void OnCuttingInProgress(bool isBeingCut);
    void OnPauseGameAudioRequested(bool pause);

    // Plain pointers: the class declares no destructor, so destroying the component frees none of
    // the objects they refer to.
    SFXConfig* _config = nullptr;
    engine::KeyValueStore* _store = nullptr;
    PublisherSdk* _sdk = nullptr;
    engine::AudioSource* _source = nullptr;
    engine::AudioSource* _sourceLooped = nullptr;
    // Starts true, so canPlay() answers yes until something clears the flag.
    bool _canPlay = true;
    float _minimumSfxDelayTimer = 0.0f;
    static constexpr float _minimumSfxDelay = 0.1f;
};

}  // namespace wirecity
