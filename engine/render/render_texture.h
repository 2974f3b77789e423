#pragma once

namespace engine {

// Default: 8 bits a channel. Half: 16-bit floats, so light brighter than 1 survives until a
// full-screen pass (a bloom's threshold) reads it.
enum class RenderTextureFormat { Default, Half };

// An offscreen colour target (linear filtering, clamped) with an optional depth buffer, made
// and released by the RenderTargetPool.
class RenderTexture {
public:
    int width() const { return _width; }
    int height() const { return _height; }
    RenderTextureFormat format() const { return _format; }
    bool hasDepth() const { return _depth != 0; }
    unsigned colorTexture() const { return _color; }
    unsigned framebuffer() const { return _framebuffer; }

private:
    friend class RenderTargetPool;
    int _width = 0, _height = 0;
    RenderTextureFormat _format = RenderTextureFormat::Default;
    unsigned _framebuffer = 0, _color = 0, _depth = 0;
    bool _inUse = false;
    int _idleFrames = 0;
};

}  // namespace engine
