#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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

}  // namespace

void AudioClip::OnLoaded(const std::string& file, const Resources&) {
    if (auto fault = Synthesiser::Check(recipe)) throw LoadError(file, fault->pointer, fault->expected);
    _samples = Synthesiser::Render(recipe);
}

std::vector<unsigned char> AudioClip::ToWav() const {
    const uint32_t dataBytes = static_cast<uint32_t>(_samples.size() * 2);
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
    for (float s : _samples) {
        const auto value = static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        w.Number(static_cast<uint16_t>(value), 2);
    }
    return wav;
}

}  // namespace engine
