#pragma once
#include <cstddef>

#include "engine/render/render_stats.h"
#include "engine/render/shader_source.h"

namespace engine {

// The one way the render parts reach the GL calls that a frame repeats: programs, textures,
// blending, culling, depth writes, uniforms and buffer data. Each call is counted in stats().
// Needs a current GL context.
class GlState {
public:
    void UseProgram(unsigned program);
    // Texture units count from 0; texture 0 unbinds.
    void ActiveTexture(int unit);
    void BindTexture(unsigned texture);
    void Blend(BlendMode blend);
    void Cull(bool back);
    void DepthMask(bool write);

    // A location of -1 is what GL reports for a uniform the program does not use.
    void Uniform(int location, float x);
    void Uniform(int location, int x);
    void Uniform(int location, float x, float y);
    void Uniform(int location, float x, float y, float z);
    void Uniform(int location, float x, float y, float z, float w);
    void Uniform4v(int location, int count, const float* values);
    void UniformMatrix3(int location, const float* values);
    void UniformMatrix4(int location, const float* values);

    // Data sent to a buffer or a texture, counted as uploads.
    void CountUpload(size_t bytes) { _stats.uploadedBytes += int64_t(bytes); }
    void CountDraw(int triangles) {
        _stats.drawCalls += 1;
        _stats.triangles += triangles;
    }
    void CountShadowDraw() { _stats.shadowCasters += 1; }

    void BeginFrame() { _stats = {}; }
    const RenderStats& stats() const { return _stats; }

private:
    RenderStats _stats;
};

}  // namespace engine
