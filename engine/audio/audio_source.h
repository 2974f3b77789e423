#pragma once
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/scene/component.h"

namespace engine {

// Plays clips from a node: its own clip (once or looped) and any number of overlapping one-shots,
// all under its mute and volume. Without an open audio system it keeps the same state in silence,
// timing the clips by the real frame time.
class AudioSource final : public Component {
public:
    AudioClip* clip = nullptr;
    bool loop = false;
    bool mute = false;
    float volume = 1.0f;
    AudioBus bus = AudioBus::Sound;

    void Reflect(FieldVisitor& v) override {
        v("clip", clip);
        v("loop", loop);
        v("mute", mute);
        v("volume", volume);
        v("bus", bus);
    }

    void Inject(Container& container) override;
    void Update(float dt) override;
    void OnDisable() override;
    void OnDestroy() override;

    // Starts clip from its beginning, replacing what this source's clip was playing. An inactive
    // or disabled source plays nothing and says so in the log.
    void Play();
    // Plays another clip once over whatever is playing; volumeScale multiplies volume.
    void PlayOneShot(AudioClip& oneShot, float volumeScale = 1.0f);
    // Stops the clip and every one-shot.
    void Stop();
    bool isPlaying() const;
    // The voices started and still tracked: the clip's first, then the one-shots'.
    std::vector<AudioSystem::Voice> voices() const;

    // Take effect at once on what is playing; a later Play or one-shot uses them too.
    void SetMute(bool muted);
    void SetVolume(float value);

private:
    struct Playing {
        AudioSystem::Voice voice;
        float remaining = 0.0f;  // seconds left, while silent; looped clips never run out
        float volumeScale = 1.0f;
        bool looped = false;
    };

    bool CanPlay() const;
    bool IsAlive(const Playing& p) const;
    float VolumeFor(const Playing& p) const { return mute ? 0.0f : volume * p.volumeScale; }
    Playing Begin(const AudioClip& what, float volumeScale, bool looped);
    void ApplyVolume();

    AudioSystem* _system = nullptr;
    bool _hasMain = false;
    Playing _main;
    std::vector<Playing> _oneShots;
    bool _appliedMute = false;
    float _appliedVolume = 1.0f;
};

}  // namespace engine
