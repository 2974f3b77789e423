#pragma once
#include <string>
#include <vector>

#include "engine/audio/synthesiser.h"
#include "engine/data/asset.h"

namespace engine {

// A sound known by its resource path ("audio/cable_connected"), authored as a recipe for our
// synthesiser and rendered when it loads: mono samples at Synthesiser::kSampleRate.
class AudioClip final : public Asset {
public:
    SynthRecipe recipe;

    void Reflect(FieldVisitor& v) override { recipe.Reflect(v); }
    void OnLoaded(const std::string& file, const Resources& resources) override;

    const std::vector<float>& samples() const { return _samples; }
    float lengthSeconds() const {
        return static_cast<float>(_samples.size()) / static_cast<float>(Synthesiser::kSampleRate);
    }
    // The samples as a 16-bit mono WAV file, for the mixer and for listening.
    std::vector<unsigned char> ToWav() const;

private:
    std::vector<float> _samples;
};

}  // namespace engine
