/*
 * Tracks the sounds a node has started, one main clip and a list of one-shots, and drops each when
 * it ends. Begin makes the record for both kinds, and IsAlive decides its end: by asking the open
 * audio system, or else by the seconds Update counts down. Volume changes reach running sounds
 * through ApplyVolume, called by the setters or by Update.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"

namespace engine {
ENGINE_REGISTER_COMPONENT(AudioSource);

void AudioSource::Inject(Container& container) { _system = container.Resolve<AudioSystem>(); }

void AudioSource::Update(float) {
    // Audio runs in real time, whatever the game's time scale.
    const float seconds = Time::unscaledDeltaTime;
    // The fields are public and can be written without the setters, so they are compared with what
    // was last applied.
    if (mute != _appliedMute || volume != _appliedVolume) ApplyVolume();
    if (_hasMain) {
        _main.remaining -= seconds;
        _hasMain = IsAlive(_main);
    }
    for (Playing& p : _oneShots) p.remaining -= seconds;
    std::erase_if(_oneShots, [this](const Playing& p) { return !IsAlive(p); });
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::Play() {
    if (!CanPlay()) return;
    // The old sound stops before clip is tested, so Play with no clip just silences it. One-shots
    // go on.
    if (_hasMain && _system) _system->Stop(_main.voice);
    _hasMain = false;
    if (!clip) return;
    _main = Begin(*clip, 1.0f, loop);
    _hasMain = true;
}

void AudioSource::PlayOneShot(AudioClip& oneShot, float volumeScale) {
    if (!CanPlay()) return;
    _oneShots.push_back(Begin(oneShot, volumeScale, false));
}

void AudioSource::Stop() {
    if (_system) {
        if (_hasMain) _system->Stop(_main.voice);
        for (const Playing& p : _oneShots) _system->Stop(p.voice);
    }
    _hasMain = false;
    _oneShots.clear();
}

bool AudioSource::isPlaying() const {
    // The flag is refreshed only in Update, so a sound that ended since then must be tested here.
    if (_hasMain && IsAlive(_main)) return true;
    return std::any_of(_oneShots.begin(), _oneShots.end(), [this](const Playing& p) { return IsAlive(p); });
}

std::vector<AudioSystem::Voice> AudioSource::voices() const {
    std::vector<AudioSystem::Voice> all;
    if (_hasMain) all.push_back(_main.voice);
    for (const Playing& p : _oneShots) all.push_back(p.voice);
    return all;
}

void AudioSource::SetMute(bool muted) {
    mute = muted;
    ApplyVolume();
}

void AudioSource::SetVolume(float value) {
    volume = std::clamp(value, 0.0f, 1.0f);
    ApplyVolume();
}

// An inactive source would stop at once and could not time its clip.
bool AudioSource::CanPlay() const {
    if (isActiveAndEnabled()) return true;
    Log::Warning(std::string("AudioSource ").append(node().Path()).append(": cannot play while inactive"));
    return false;
}

bool AudioSource::IsAlive(const Playing& p) const {
    if (_system && _system->isOpen()) return _system->IsPlaying(p.voice);
    // In silence a 0.25 s clip with frames of 0.125 s reaches 0 on the second Update and is
    // dropped there.
    return p.looped || p.remaining > 0.0f;
}

AudioSource::Playing AudioSource::Begin(const AudioClip& what, float volumeScale, bool looped) {
    Playing p;
    // Timed here only in silence: a device tells itself when a sound ends, and asking the length
    // of a clip still rendering would wait for it.
    if (!_system || !_system->isOpen()) p.remaining = what.lengthSeconds();
    p.volumeScale = volumeScale;
    p.looped = looped;
    // VolumeFor reads p.volumeScale, so that is set first. A muted sound still starts, at volume
    // 0, and unmuting reveals it partway through.
    if (_system) p.voice = _system->Play(what, bus, VolumeFor(p), looped);
    return p;
}

void AudioSource::ApplyVolume() {
    // Recorded even without a system, or Update would call this again every frame.
    _appliedMute = mute;
    _appliedVolume = volume;
    if (!_system) return;
    if (_hasMain) _system->SetVolume(_main.voice, VolumeFor(_main));
    for (const Playing& p : _oneShots) _system->SetVolume(p.voice, VolumeFor(p));
}

}  // namespace engine
