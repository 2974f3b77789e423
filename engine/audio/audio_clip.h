#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/synthesiser.h"
#include "engine/data/asset.h"

namespace engine {

// A sound known by its resource path ("audio/cable_connected"), authored as a recipe for our
// synthesiser: mono samples at Synthesiser::kSampleRate. Loading checks the recipe; the samples
// are rendered when first asked for, or ahead on a thread of their own while a sound device is
// open (see AudioSystem), so neither loading nor the first play waits for the synthesiser.
class AudioClip final : public Asset {
public:
    SynthRecipe recipe;

    AudioClip();
    ~AudioClip() override;
    void Reflect(FieldVisitor& v) override { recipe.Reflect(v); }
    void OnLoaded(const std::string& file, const Resources& resources) override;

    // Renders them here unless they are ready, or waits for the thread rendering them.
    const std::vector<float>& samples() const;
    bool rendered() const;
    // Has the samples rendered on the synthesis thread, soon (first: before those queued).
    void RenderAhead(bool first = false) const;
    // Known from the recipe when it fixes the length; otherwise the samples are rendered.
    float lengthSeconds() const;
    // The samples as a 16-bit mono WAV file, for the mixer and for listening. The synthesis
    // thread writes it beside the samples, so a device starting a clip only copies it.
    const std::vector<unsigned char>& ToWav() const;

    struct Job;

private:
    std::shared_ptr<Job> _job;
};

}  // namespace engine
