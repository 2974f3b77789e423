/*
 * Builds a glow from a rendered picture through a chain of temporary textures, each half the size
 * of the one before. OnRenderImage filters the picture into the first level, walks down the chain,
 * then back up, and combines the result with the picture at the destination. The iteration count
 * is checked both in template JSON and when the component wakes, because it bounds the fixed array
 * of level pointers.
 */
#include "game/presentation/bloom_effect.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/data/load_error.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/render_texture.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(BloomEffect);

namespace {

constexpr const char* kIterationsExpected = "1 to 16 bloom levels";

// Checks a node's own components before its children and throws at the first bad count, extending
// pointer on the way down, as in "/children/0/components/2/fields/iterations". Missing or oddly
// shaped parts are passed over, so an absent count keeps the field's default.
void ValidateNode(const nlohmann::json& node, const std::string& file, const std::string& pointer) {
    if (!node.is_object()) return;
    if (const auto components = node.find("components"); components != node.end() && components->is_array()) {
        for (size_t i = 0; i < components->size(); ++i) {
            const nlohmann::json& c = (*components)[i];
            if (!c.is_object() || c.value("type", "") != "BloomEffect") continue;
            const auto fields = c.find("fields");
            if (fields == c.end() || !fields->is_object() || !fields->contains("iterations")) continue;
            const nlohmann::json& n = (*fields)["iterations"];
            // The type test comes first, so 4.0 or "4" is refused before any conversion to int.
            if (!n.is_number_integer() || n.get<int>() < 1 || n.get<int>() > BloomEffect::kMaxIterations) {
                throw engine::LoadError(file, pointer + "/components/" + std::to_string(i) + "/fields/iterations", kIterationsExpected);
            }
        }
    }
    if (const auto children = node.find("children"); children != node.end() && children->is_array()) {
        for (size_t i = 0; i < children->size(); ++i) ValidateNode((*children)[i], file, pointer + "/children/" + std::to_string(i));
    }
}

}  // namespace

void BloomEffect::ValidateTemplate(const nlohmann::json& document, const std::string& file) { ValidateNode(document, file, ""); }

void BloomEffect::Awake() {
    if (iterations < 1 || iterations > kMaxIterations) throw engine::LoadError(node().Path(), "/BloomEffect/iterations", kIterationsExpected);
}

engine::Vec4 BloomEffect::Filter(float threshold, float softThreshold) {
    const float knee = threshold * softThreshold;
    // Threshold 1 with softThreshold 0.5 gives a knee of 0.5 and about (1, 0.5, 1, 0.5). The small
    // term keeps the division finite when the knee is 0.
    return {threshold, threshold - knee, 2.0f * knee, 0.25f / (knee + 0.00001f)};
}

// Mirrors the halving in OnRenderImage, so the two must change together. Height 20 with 4
// iterations gives levels 10, 5 and 2 high, then stops: 3.
int BloomEffect::LevelCount(int sourceHeight, int iterations) {
    int h = sourceHeight / 2;
    int levels = 1;
    for (int i = 1; i < iterations; ++i) {
        if (h < 4) break;
        h /= 2;
        ++levels;
    }
    return levels;
}

void BloomEffect::OnRenderImage(engine::RenderPipeline& pipeline, engine::RenderTexture& source, engine::RenderTexture* destination) {
    // Made on the first frame and kept, so a later change to bloomShader has no effect here.
    if (!_bloom) {
        _bloom = std::make_unique<engine::Material>();
        _bloom->shader = bloomShader;
    }
    _bloom->SetVector("_Filter", Filter(threshold, softThreshold));
    _bloom->SetFloat("_Intensity", std::pow(intensity, 2.2f));

    int w = source.width() / 2, h = source.height() / 2;
    textures[0] = pipeline.GetTemporary(w, h, false, source.format());
    pipeline.Blit(source, textures[0], *_bloom, BoxDownPrefilterPass);
    engine::RenderTexture* current = textures[0];
    int last = 0;
    // The field is public and may change after Awake, so the clamp keeps the index inside
    // textures.
    for (int i = 1; i < std::min(iterations, kMaxIterations); ++i) {
        if (h < 4) break;
        w /= 2;
        h /= 2;
        textures[size_t(i)] = pipeline.GetTemporary(w, h, false, source.format());
        pipeline.Blit(*current, textures[size_t(i)], *_bloom, BoxDownPass);
        current = textures[size_t(i)];
        last = i;
    }
    // current already holds the smallest level; emptying each slot as it is taken leaves no
    // pointer to a released texture.
    textures[size_t(last)] = nullptr;
    for (int j = last - 1; j >= 0; --j) {
        engine::RenderTexture* larger = textures[size_t(j)];
        textures[size_t(j)] = nullptr;
        pipeline.Blit(*current, larger, *_bloom, BoxUpPass);
        // Released only after its light has been drawn into the larger level.
        pipeline.ReleaseTemporary(current);
        current = larger;
    }
    if (debug) {
        pipeline.Blit(*current, destination, *_bloom, DebugBloomPass);
    } else {
        pipeline.SetBlitTexture("_SourceTex", &source);
        pipeline.Blit(*current, destination, *_bloom, ApplyBloomPass);
        // Cleared so that the pipeline keeps no pointer to source after this call.
        pipeline.SetBlitTexture("_SourceTex", nullptr);
    }
    // The half-size level is the one temporary left, even when the loops never ran.
    pipeline.ReleaseTemporary(current);
}

}  // namespace wirecity
