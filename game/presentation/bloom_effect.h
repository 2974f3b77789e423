#pragma once
#include <array>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/render/image_effect.h"
#include "engine/render/material.h"

namespace wirecity {

// A glow around bright light, added after the camera has drawn: the picture is drawn into ever
// smaller levels keeping what passes a soft threshold, the levels are added back up, and the glow
// is laid over the picture. Colours keep their hue: the glow is their own light spread around.
class BloomEffect final : public engine::ImageEffect {
public:
    static constexpr int BoxDownPrefilterPass = 0;
    static constexpr int BoxDownPass = 1;
    static constexpr int BoxUpPass = 2;
    static constexpr int ApplyBloomPass = 3;
    static constexpr int DebugBloomPass = 4;
    static constexpr int kMaxIterations = 16;

    std::string bloomShader = "bloom";
    float intensity = 1.0f;  // gamma space
    int iterations = 4;
    float threshold = 1.0f;
    float softThreshold = 0.5f;  // a fraction of the threshold
    bool debug = false;
    std::array<engine::RenderTexture*, kMaxIterations> textures{};

    void Reflect(engine::FieldVisitor& v) override {
        v("bloomShader", bloomShader);
        v("intensity", intensity);
        v("iterations", iterations);
        v("threshold", threshold);
        v("softThreshold", softThreshold);
        v("debug", debug);
    }

    // Throws LoadError naming the node when iterations is outside 1 to 16.
    void Awake() override;
    void OnRenderImage(engine::RenderPipeline& pipeline, engine::RenderTexture& source,
                       engine::RenderTexture* destination) override;

    // "_Filter" of the threshold: (threshold, threshold - knee, 2 knee, 0.25 / knee).
    static engine::Vec4 Filter(float threshold, float softThreshold);
    // The sizes of the levels of a picture, halving from half its size while they stay 2 high.
    static int LevelCount(int sourceHeight, int iterations);
    // Throws LoadError naming file and pointer for the first BloomEffect in a template document
    // whose iterations are outside 1 to 16.
    static void ValidateTemplate(const nlohmann::json& document, const std::string& file);

    engine::Material* material() const { return _bloom.get(); }

private:
    std::unique_ptr<engine::Material> _bloom;
};

}  // namespace wirecity
