#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/audio/audio_system.h"
#include "engine/data/load_error.h"
#include "engine/scene/type_registry.h"

namespace engine {
ENGINE_REGISTER_ASSET(AudioClip);

namespace {

// Writes little-endian fields into a buffer sized beforehand.
struct WavWriter {
    std::vector<unsigned char>& out;
    size_t at = 0;
    void Number(uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out[at++] = static_cast<unsigned char>((value >> (8 * i)) & 0xFFu);
    }
    void Tag(const char (&tag)[5]) {
        for (int i = 0; i < 4; ++i) out[at++] = static_cast<unsigned char>(tag[i]);
    }
};

std::vector<unsigned char> WavOf(const std::vector<float>& samples) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<unsigned char> wav(44 + dataBytes);
    WavWriter w{wav};
    w.Tag("RIFF");
    w.Number(36 + dataBytes, 4);
    w.Tag("WAVE");
    w.Tag("fmt ");
    w.Number(16, 4);
    w.Number(1, 2);  // PCM
    w.Number(1, 2);  // mono
    w.Number(Synthesiser::kSampleRate, 4);
    w.Number(Synthesiser::kSampleRate * 2, 4);
    w.Number(2, 2);
    w.Number(16, 2);
    w.Tag("data");
    w.Number(dataBytes, 4);
    for (float s : samples) {
        const auto value = static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        w.Number(static_cast<uint16_t>(value), 2);
    }
    return wav;
}

}  // namespace

// One clip's samples, rendered once by whichever thread comes first: the synthesis thread, or
// the one that needs them now.
struct AudioClip::Job {
    enum class State { Waiting, Rendering, Done };
    SynthRecipe recipe;
    std::mutex mutex;
    std::condition_variable done;
    State state = State::Waiting;
    std::vector<float> samples;
    std::vector<unsigned char> wav;
    bool wavWritten = false;

    // Renders unless another thread does; then waits for it. ifWaiting: only render, never wait,
    // and write the WAV file too.
    void Render(bool ifWaiting = false) {
        std::unique_lock lock(mutex);
        if (state == State::Waiting) {
            state = State::Rendering;
            lock.unlock();
            std::vector<float> out = Synthesiser::Render(recipe);
            std::vector<unsigned char> file;
            if (ifWaiting) file = WavOf(out);
            lock.lock();
            samples = std::move(out);
            wav = std::move(file);
            wavWritten = ifWaiting;
            state = State::Done;
            done.notify_all();
            return;
        }
        if (!ifWaiting) done.wait(lock, [this] { return state == State::Done; });
    }
};

namespace {

// Renders queued clips one after another on a thread of its own, for the whole process.
class SynthesisThread {
public:
    static SynthesisThread& Instance() {
        static SynthesisThread instance;
        return instance;
    }
    ~SynthesisThread() {
        {
            std::lock_guard lock(_mutex);
            _stop = true;
        }
        _wake.notify_all();
        if (_thread.joinable()) _thread.join();
    }
    void Enqueue(const std::shared_ptr<AudioClip::Job>& job, bool first) {
        {
            std::lock_guard lock(_mutex);
            if (first) _queue.push_front(job);
            else _queue.push_back(job);
            if (!_thread.joinable()) _thread = std::thread([this] { Run(); });
        }
        _wake.notify_one();
    }

private:
    void Run() {
        while (true) {
            std::weak_ptr<AudioClip::Job> next;
            {
                std::unique_lock lock(_mutex);
                _wake.wait(lock, [this] { return _stop || !_queue.empty(); });
                if (_stop) return;
                next = _queue.front();
                _queue.pop_front();
            }
            // A clip unloaded meanwhile is not rendered for nothing.
            if (std::shared_ptr<AudioClip::Job> job = next.lock()) job->Render(true);
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::weak_ptr<AudioClip::Job>> _queue;
    std::thread _thread;
    bool _stop = false;
};

}  // namespace

AudioClip::AudioClip() : _job(std::make_shared<Job>()) {}
AudioClip::~AudioClip() = default;

void AudioClip::OnLoaded(const std::string& file, const Resources&) {
    if (auto fault = Synthesiser::Check(recipe)) throw LoadError(file, fault->pointer, fault->expected);
    _job = std::make_shared<Job>();
    _job->recipe = recipe;
    // Only what a device will play is rendered before it is asked for.
    if (AudioSystem::anyOpen()) RenderAhead();
}

const std::vector<float>& AudioClip::samples() const {
    _job->Render();
    return _job->samples;
}

bool AudioClip::rendered() const {
    std::lock_guard lock(_job->mutex);
    return _job->state == Job::State::Done;
}

void AudioClip::RenderAhead(bool first) const {
    if (!rendered()) SynthesisThread::Instance().Enqueue(_job, first);
}

float AudioClip::lengthSeconds() const {
    const float rate = static_cast<float>(Synthesiser::kSampleRate);
    // A length in the recipe is the sample count Render gives.
    if (_job->recipe.length > 0.0f) return static_cast<float>(std::lround(_job->recipe.length * rate)) / rate;
    return static_cast<float>(samples().size()) / rate;
}

const std::vector<unsigned char>& AudioClip::ToWav() const {
    _job->Render();
    std::lock_guard lock(_job->mutex);
    if (!_job->wavWritten) {
        _job->wav = WavOf(_job->samples);
        _job->wavWritten = true;
    }
    return _job->wav;
}

}  // namespace engine
