/*
 * Lends out framebuffers with a colour texture and optional depth, matched by size, depth and
 * format. Get searches the list for a free match and makes GL objects only when there is none;
 * Release merely clears the in-use flag, so the objects stay for the next Get. EndFrame ages every
 * target and deletes those that have gone unrequested, which makes it the call that must close
 * each frame.
 */
#include "engine/render/render_target_pool.h"

#include <algorithm>

#include <epoxy/gl.h>

#include "engine/core/log.h"
#include "engine/render/gl_state.h"

namespace engine {

RenderTargetPool::~RenderTargetPool() {
    for (auto& rt : _targets) Delete(*rt);
}

void RenderTargetPool::Delete(RenderTexture& rt) {
    glDeleteFramebuffers(1, &rt._framebuffer);
    glDeleteTextures(1, &rt._color);
    glDeleteRenderbuffers(1, &rt._depth);
}

RenderTexture* RenderTargetPool::Get(int width, int height, bool depth, RenderTextureFormat format) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    for (auto& rt : _targets) {
        // A match comes back with whatever was last drawn into it, since nothing is cleared here;
        // the borrower has to clear or cover it.
        if (!rt->_inUse && rt->_width == width && rt->_height == height && rt->hasDepth() == depth &&
            rt->_format == format) {
            rt->_inUse = true;
            rt->_idleFrames = 0;
            return rt.get();
        }
    }
    auto rt = std::make_unique<RenderTexture>();
    rt->_width = width;
    rt->_height = height;
    rt->_format = format;
    glGenTextures(1, &rt->_color);
    _gl.BindTexture(rt->_color);
    // Without half-float targets the storage falls back to 8 bits, but the format field still says
    // Half, so later Half requests match this target.
    if (format == RenderTextureFormat::Half && _halfTargets) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, width, height, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    // Only level 0 exists, and GL's default minifying filter expects mipmaps, so the texture would
    // be incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &rt->_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, rt->_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, rt->_color, 0);
    if (depth) {
        glGenRenderbuffers(1, &rt->_depth);
        glBindRenderbuffer(GL_RENDERBUFFER, rt->_depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rt->_depth);
    }
    // Making a target leaves the default framebuffer bound, while reusing one leaves the binding
    // alone, so bind the drawing target after Get.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    rt->_inUse = true;
    _targets.push_back(std::move(rt));
    return _targets.back().get();
}

void RenderTargetPool::Release(RenderTexture* texture) {
    if (texture) texture->_inUse = false;
}

void RenderTargetPool::EndFrame() {
    for (auto& rt : _targets) {
        if (rt->_inUse) {
            if (!_reportedKept) {
                _reportedKept = true;
                Log::Warning("A temporary render target was kept past the end of its frame; it is released now");
            }
            rt->_inUse = false;
        }
        // The frame of use counts too: Get sets 0, that frame's end makes it 1, and three more
        // ends without a Get reach 4, where the target is deleted and pointers to it dangle.
        ++rt->_idleFrames;
    }
    std::erase_if(_targets, [](const std::unique_ptr<RenderTexture>& rt) {
        if (rt->_idleFrames < 4) return false;
        Delete(*rt);
        return true;
    });
}

}  // namespace engine
