#pragma once

namespace engine {

// An offscreen colour target (RGBA8, linear filtering, clamped) with an optional depth buffer,
// made and released by the RenderPipeline.
class RenderTexture {
public:
    int width() const { return _width; }
    int height() const { return _height; }
    bool hasDepth() const { return _depth != 0; }
    unsigned colorTexture() const { return _color; }
    unsigned framebuffer() const { return _framebuffer; }

private:
    friend class RenderPipeline;
    int _width = 0, _height = 0;
    unsigned _framebuffer = 0, _color = 0, _depth = 0;
    bool _inUse = false;
    int _idleFrames = 0;
};

}  // namespace engine
