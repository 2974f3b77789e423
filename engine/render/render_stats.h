#pragma once
#include <cstdint>
#include <string>

namespace engine {

// What one frame asked of the GL driver; the pipeline counts it as it draws.
struct RenderStats {
    int drawCalls = 0;       // scene, full-screen and interface draws
    int shadowCasters = 0;   // draws into the shadow map
    int triangles = 0;
    int programBinds = 0;
    int textureBinds = 0;
    int uniformCalls = 0;    // glUniform* calls, block bindings included
    int64_t uploadedBytes = 0;  // vertex, index, uniform-buffer and texture data sent

    // One line: "draws 175 (shadow 60) programs 84 textures 300 uniforms 1800 uploads 218.0 KB".
    std::string Summary() const;
};

// The counts of a run: the frame just drawn, the sum of all frames and the worst frame by draws.
class RenderStatsLog {
public:
    void Add(const RenderStats& frame);
    int frames() const { return _frames; }
    const RenderStats& worst() const { return _worst; }
    const RenderStats& last() const { return _last; }
    // The frame count, the per-frame means, the last frame and the worst, a few lines of text.
    std::string Report() const;

private:
    int _frames = 0;
    RenderStats _total;
    RenderStats _worst;
    RenderStats _last;
    int _worstFrame = 0;
};

}  // namespace engine
