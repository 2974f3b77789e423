/*
 * Plays clips on SDL_mixer channels and hands out voices, each a channel number with a ticket.
 * Channels are reused, so Owns compares tickets before a voice may act, and an old voice cannot
 * touch a newer sound. A clip still rendering holds its channel with looped silence until
 * StartRendered, called from Play and IsPlaying, puts the real sound there. Apply combines a
 * sound's volume with its bus's. While closed, Play only reports to onPlay.
 */
#include "engine/audio/audio_system.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"

namespace engine {
namespace {

void IgnoreAlsa(const char*, int, const char*, int, const char*, ...) {}

// On a machine without a sound card libasound writes its own complaints to standard error; the
// one line the engine logs says it instead. The library stays loaded for SDL, which opens it too.
void QuietAlsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    // Loaded at run time, so a machine without the library simply skips this step.
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa) return;
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&IgnoreAlsa);
}

}  // namespace

AudioSystem::AudioSystem() = default;

AudioSystem::~AudioSystem() { Close(); }

bool AudioSystem::Open() {
    if (_open) return true;
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info(std::string("Audio: no sound device (").append(SDL_GetError()).append("); playing in silence"));
        return false;
    }
    // The final 0 allows no change of format: SDL converts for a device that differs, so the
    // 16-bit stereo silence below always fits.
    if (Mix_OpenAudioDevice(Synthesiser::kSampleRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        Log::Info(std::string("Audio: no sound device (").append(Mix_GetError()).append("); playing in silence"));
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    // The ticket counter is not restarted, so a voice kept from before a Close matches no sound
    // played after reopening.
    _channels.assign(kChannels, Channel{});
    // A tenth of a second of silence in the device's format (16-bit stereo), looped.
    _silenceBytes.assign(size_t(Synthesiser::kSampleRate / 10) * 4, 0);
    // The chunk points into _silenceBytes without copying, so that buffer must not change or move
    // while the chunk is in use.
    _silence = Mix_QuickLoad_RAW(_silenceBytes.data(), Uint32(_silenceBytes.size()));
    _open = true;
    ++_openSystems;
    Log::Info(std::string("Audio: ").append(SDL_GetCurrentAudioDriver()).append(", ")
                  .append(std::to_string(Synthesiser::kSampleRate)).append(" Hz"));
    return true;
}

void AudioSystem::Close() {
    if (!_open) return;
    // Halts all channels (-1) first, so the mixer is reading none of the chunks freed below.
    Mix_HaltChannel(-1);
    for (auto& [clip, chunk] : _chunks) {
        if (chunk) Mix_FreeChunk(chunk);
    }
    _chunks.clear();
    _channels.clear();
    _waiting.clear();
    if (_silence) Mix_FreeChunk(_silence);
    _silence = nullptr;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _open = false;
    --_openSystems;
}

void AudioSystem::SetMuted(AudioBus bus, bool muted) {
    _buses[Index(bus)].muted = muted;
    // While closed there are no channels to update; the bus keeps the setting for later plays.
    for (int c = 0; c < static_cast<int>(_channels.size()); ++c) Apply(c);
}

void AudioSystem::SetVolume(AudioBus bus, float volume) {
    _buses[Index(bus)].volume = std::clamp(volume, 0.0f, 1.0f);
    for (int c = 0; c < static_cast<int>(_channels.size()); ++c) Apply(c);
}

AudioSystem::Voice AudioSystem::Play(const AudioClip& clip, AudioBus bus, float volume, bool loop) {
    // Called before the checks below, so it also hears of plays that make no sound. A volume of
    // 0.5 on a bus at 0.5 is reported as 0.25.
    if (onPlay) {
        const Bus& b = _buses[Index(bus)];
        onPlay(clip, bus, b.muted ? 0.0f : std::clamp(volume, 0.0f, 1.0f) * b.volume, loop);
    }
    if (!_open) return {};
    // Runs before the search for a channel, as it may free some whose clip proved empty or
    // unplayable.
    StartRendered();
    // Read once, because the synthesis thread may finish at any moment and the choices below must
    // agree with each other.
    const bool rendered = clip.rendered();
    if (rendered && clip.samples().empty()) return {};
    Mix_Chunk* chunk = rendered ? ChunkOf(clip) : _silence;
    if (!chunk) return {};
    int channel = 0;
    while (channel < static_cast<int>(_channels.size()) && Mix_Playing(channel)) ++channel;
    // With every channel busy the new sound is dropped; none is cut off for it.
    if (channel == static_cast<int>(_channels.size())) return {};
    // The volume is set before the sound starts, so a muted sound never blips.
    _channels[channel] = Channel{_nextTicket++, bus, std::clamp(volume, 0.0f, 1.0f)};
    Apply(channel);
    if (Mix_PlayChannel(channel, chunk, loop || !rendered ? -1 : 0) < 0) {
        _channels[channel].ticket = 0;
        return {};
    }
    if (!rendered) {
        // The first play of a clip still rendering: its channel waits in silence, so the voice
        // is the one asked for and the game's frame does not wait.
        _waiting.push_back({channel, _channels[channel].ticket, &clip, loop});
        clip.RenderAhead(true);
    }
    return {channel, _channels[channel].ticket};
}

void AudioSystem::StartRendered() {
    for (size_t i = 0; i < _waiting.size();) {
        // A copy, since the entry is erased before its last use.
        const Waiting w = _waiting[i];
        // The voice was stopped or its channel given to another sound, so only the entry goes and
        // the channel is left alone.
        if (_channels[w.channel].ticket != w.ticket) {
            _waiting.erase(_waiting.begin() + ptrdiff_t(i));
            continue;
        }
        if (!w.clip->rendered()) {
            ++i;
            continue;
        }
        _waiting.erase(_waiting.begin() + ptrdiff_t(i));
        Mix_Chunk* chunk = w.clip->samples().empty() ? nullptr : ChunkOf(*w.clip);
        // Playing on the busy channel replaces the silence there. The ticket and the channel's
        // volume stay, so the caller's voice remains valid.
        if (!chunk || Mix_PlayChannel(w.channel, chunk, w.loop ? -1 : 0) < 0) {
            // Without this the silence would loop forever and the channel would never come free.
            Mix_HaltChannel(w.channel);
            _channels[w.channel].ticket = 0;
        }
    }
}

// Stays true after rendering ends until the next Play or IsPlaying makes the swap.
bool AudioSystem::IsWaiting(Voice voice) const {
    if (!Owns(voice)) return false;
    return std::any_of(_waiting.begin(), _waiting.end(),
                       [&](const Waiting& w) { return w.channel == voice.channel && w.ticket == voice.ticket; });
}

void AudioSystem::SetVolume(Voice voice, float volume) {
    if (!Owns(voice)) return;
    _channels[voice.channel].volume = std::clamp(volume, 0.0f, 1.0f);
    Apply(voice.channel);
}

void AudioSystem::Stop(Voice voice) {
    if (!Owns(voice)) return;
    Mix_HaltChannel(voice.channel);
    // Disowns the voice; if it was waiting, StartRendered sees the changed ticket and discards the
    // entry.
    _channels[voice.channel].ticket = 0;
}

bool AudioSystem::IsPlaying(Voice voice) {
    // A waiting voice counts as playing, because its silence loops. Polling here is also what
    // starts its real sound between plays.
    StartRendered();
    return Owns(voice) && Mix_Playing(voice.channel) != 0;
}

float AudioSystem::AppliedVolume(Voice voice) {
    if (!IsPlaying(voice)) return 0.0f;
    return static_cast<float>(Mix_Volume(voice.channel, -1)) / static_cast<float>(MIX_MAX_VOLUME);
}

bool AudioSystem::Owns(Voice voice) const {
    return _open && voice.channel >= 0 && voice.channel < static_cast<int>(_channels.size()) &&
           _channels[voice.channel].ticket == voice.ticket;
}

void AudioSystem::Apply(int channel) {
    const Channel& c = _channels[channel];
    const Bus& bus = _buses[Index(c.bus)];
    const float volume = bus.muted ? 0.0f : c.volume * bus.volume;
    // The mixer takes whole steps up to 128: 0.5 on a bus at 0.6 gives 38.4, set as 38, which
    // AppliedVolume returns as 0.296875.
    Mix_Volume(channel, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
}

Mix_Chunk* AudioSystem::ChunkOf(const AudioClip& clip) {
    // The key is the clip's address and entries last until Close, so a clip must stay alive and in
    // place that long.
    auto it = _chunks.find(&clip);
    if (it != _chunks.end()) return it->second;
    const std::vector<unsigned char>& wav = clip.ToWav();
    // The final 1 has the mixer free the SDL_RWops reader, not the WAV bytes, which remain the
    // clip's.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (!chunk) {
        Log::Warning(std::string("Audio: cannot prepare ").append(clip.resourcePath()).append(": ").append(Mix_GetError()));
    }
    _chunks.emplace(&clip, chunk);  // a failed clip is tried and reported once
    return chunk;
}

}  // namespace engine
