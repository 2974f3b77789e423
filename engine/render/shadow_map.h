#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/draw_item.h"

namespace engine {

class FrameUniforms;
class GlState;
class MeshCache;
class ShaderCache;

// The directional light's depth map: the opaque casters drawn from the light over the bounds
// of the opaque items, sampled by the scene shaders with a comparison. Needs a current GL
// context.
class ShadowMap {
public:
    static constexpr int kSize = 2048;
    static constexpr int kUnit = 7;  // the texture unit the scene shaders sample it on

    ShadowMap(GlState& gl, ShaderCache& shaders, MeshCache& meshes, FrameUniforms& frameUniforms);
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Draws the casters among items and sets lights.shadowMatrix; with no opaque item it
    // turns lights.shadows off.
    void Render(const std::vector<DrawItem>& items, FrameLights& lights, uint64_t frame);
    unsigned depthTexture() const { return _depth; }

private:
    GlState& _gl;
    ShaderCache& _shaders;
    MeshCache& _meshes;
    FrameUniforms& _frameUniforms;
    unsigned _framebuffer = 0, _depth = 0;
};

}  // namespace engine
