#pragma once
#include <memory>
#include <vector>

#include "engine/render/render_texture.h"

namespace engine {

class GlState;

// Temporary render targets within a frame: take one, draw, give it back. Targets of the same
// size and kind are reused; one unused for a few frames is deleted. Needs a current GL context.
class RenderTargetPool {
public:
    // halfTargets: Half textures can be drawn into here; where not, they are 8 bits a channel.
    RenderTargetPool(GlState& gl, bool halfTargets) : _gl(gl), _halfTargets(halfTargets) {}
    ~RenderTargetPool();
    RenderTargetPool(const RenderTargetPool&) = delete;
    RenderTargetPool& operator=(const RenderTargetPool&) = delete;

    RenderTexture* Get(int width, int height, bool depth, RenderTextureFormat format);
    void Release(RenderTexture* texture);
    // Takes back targets kept past the frame (with a warning, once) and deletes idle ones.
    void EndFrame();

private:
    static void Delete(RenderTexture& rt);
    GlState& _gl;
    bool _halfTargets = true;
    bool _reportedKept = false;
    std::vector<std::unique_ptr<RenderTexture>> _targets;
};

}  // namespace engine
