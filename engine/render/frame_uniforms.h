#pragma once
#include <cstdint>

#include "engine/core/math.h"
#include "engine/render/draw_item.h"

namespace engine {

class GlState;

// The "Frame" uniform block of the scene shaders, laid out as std140 places it.
struct FrameBlock {
    Mat4 matrixVP{1.0f};
    Mat4 shadowMatrix{1.0f};
    Vec4 time{0.0f};
    Vec4 cameraPosition{0.0f};  // xyz
    Vec4 lightDirection{0.0f};  // xyz, towards the light
    Vec4 lightColor{0.0f};      // xyz
    Vec3 ambientColor{0.0f};
    int32_t pointLightCount = 0;
    Vec4 pointLightPosition[FrameLights::kMaxPointLights];
    Vec4 pointLightColor[FrameLights::kMaxPointLights];

    // The block of a view: its camera, the game time in seconds and the frame's lights.
    static FrameBlock Of(const Mat4& viewProjection, const Vec3& cameraPosition, float time, const FrameLights& lights);
};

// The buffer behind the "Frame" block: sent once a view instead of a dozen uniforms a draw.
// Every program whose shader declares the block reads it from kBinding. Needs a current GL
// context.
class FrameUniforms {
public:
    static constexpr unsigned kBinding = 0;
    static constexpr const char* kBlockName = "Frame";

    explicit FrameUniforms(GlState& gl);
    ~FrameUniforms();
    FrameUniforms(const FrameUniforms&) = delete;
    FrameUniforms& operator=(const FrameUniforms&) = delete;

    // Sends the block for the draws that follow.
    void Set(const FrameBlock& block);

private:
    GlState& _gl;
    unsigned _buffer = 0;
};

}  // namespace engine
