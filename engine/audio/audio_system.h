#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/data/enum_info.h"

struct Mix_Chunk;

namespace engine {

class AudioClip;

// Which global switch a sound answers to: the music's or the sound effects'.
ENGINE_ENUM(AudioBus, Sound, Music)

// The sound device through SDL2_mixer, and the global mute and volume of music and sound.
// Closed (headless, or no device), it plays nothing and every call still works: silence.
class AudioSystem {
public:
    static constexpr int kChannels = 32;

    AudioSystem();
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Opens the default device; without one, logs one line and stays closed.
    bool Open();
    void Close();
    bool isOpen() const { return _open; }

    void SetMuted(AudioBus bus, bool muted);
    bool IsMuted(AudioBus bus) const { return _buses[Index(bus)].muted; }
    void SetVolume(AudioBus bus, float volume);  // 0..1
    float Volume(AudioBus bus) const { return _buses[Index(bus)].volume; }

    // One sound playing on a channel; it goes stale when the sound ends or the channel is reused.
    struct Voice {
        int channel = -1;
        uint64_t ticket = 0;
        explicit operator bool() const { return channel >= 0; }
    };

    // Plays clip once or looped at volume (0..1, before the bus's switches). An empty voice when
    // closed or when every channel is busy: that sound is dropped. A clip whose samples are not
    // rendered yet holds its channel in silence and starts as soon as they are.
    Voice Play(const AudioClip& clip, AudioBus bus, float volume, bool loop);
    // True while the voice waits for its clip's samples.
    bool IsWaiting(Voice voice) const;
    // Whether any audio system has a device open: clips then render as they load.
    static bool anyOpen() { return _openSystems.load() > 0; }
    // Told of every sound started, open or closed, with the volume it would reach the speaker at:
    // how a headless run shows what it would have played.
    std::function<void(const AudioClip& clip, AudioBus bus, float volume, bool loop)> onPlay;
    void SetVolume(Voice voice, float volume);
    void Stop(Voice voice);
    // Asking also starts the waiting voices whose clips have been rendered meanwhile.
    bool IsPlaying(Voice voice);
    // The volume the device applies to a playing voice after every switch, 0..1; 0 if not playing.
    float AppliedVolume(Voice voice);

private:
    struct Bus {
        bool muted = false;
        float volume = 1.0f;
    };
    struct Channel {
        uint64_t ticket = 0;
        AudioBus bus = AudioBus::Sound;
        float volume = 1.0f;
    };

    struct Waiting {
        int channel;
        uint64_t ticket;
        const AudioClip* clip;
        bool loop;
    };

    static int Index(AudioBus bus) { return bus == AudioBus::Music ? 1 : 0; }
    // Starts the waiting voices whose clips are rendered now.
    void StartRendered();
    bool Owns(Voice voice) const;
    void Apply(int channel);
    Mix_Chunk* ChunkOf(const AudioClip& clip);

    bool _open = false;
    Bus _buses[2];
    std::vector<Channel> _channels;
    std::map<const AudioClip*, Mix_Chunk*> _chunks;
    std::vector<Waiting> _waiting;
    Mix_Chunk* _silence = nullptr;  // what a waiting voice plays on its channel
    std::vector<uint8_t> _silenceBytes;
    uint64_t _nextTicket = 1;
    static inline std::atomic<int> _openSystems = 0;
};

}  // namespace engine
