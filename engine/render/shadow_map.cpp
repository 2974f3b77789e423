/*
 * Draws the scene's depth as the directional light sees it, into a texture that is made once and
 * reused. Each Render fits an orthographic box around the opaque items, stores the matrix that
 * leads from world space into the map, then clears the map and draws the casters. It leaves
 * framebuffer 0 bound, but the viewport stays at the map's size and the frame uniforms hold the
 * light's matrix, so both must be set again before the camera's view is drawn.
 */
#include "engine/render/shadow_map.h"

#include <algorithm>

#include <epoxy/gl.h>

#include "engine/render/camera.h"
#include "engine/render/frame_uniforms.h"
#include "engine/render/gl_state.h"
#include "engine/render/mesh_cache.h"
#include "engine/render/renderer.h"
#include "engine/render/shader_cache.h"

namespace engine {

ShadowMap::ShadowMap(GlState& gl, ShaderCache& shaders, MeshCache& meshes, FrameUniforms& frameUniforms)
    : _gl(gl), _shaders(shaders), _meshes(meshes), _frameUniforms(frameUniforms) {
    glGenTextures(1, &_depth);
    _gl.BindTexture(_depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kSize, kSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With a compare mode set, a sampler2DShadow lookup returns the outcome of the depth test
    // rather than the stored depth; LEQUAL makes a point at or before the stored depth lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _depth, 0);
    // The framebuffer has depth only, so drawing and reading colour are turned off; desktop GL may
    // otherwise treat it as incomplete.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glClear(GL_DEPTH_BUFFER_BIT);  // a map that shadows nothing until a light draws into it
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

ShadowMap::~ShadowMap() {
    glDeleteFramebuffers(1, &_framebuffer);
    glDeleteTextures(1, &_depth);
}

void ShadowMap::Render(const std::vector<DrawItem>& items, FrameLights& lights, uint64_t frame) {
    Bounds bounds;
    for (const DrawItem& item : items) {
        // Takes in every opaque item, not just the casters, so that surfaces that only receive
        // shadows lie inside the map as well.
        if (item.source->queue == RenderQueue::Opaque) bounds.Encapsulate(item.worldBounds);
    }
    if (bounds.empty) {
        lights.shadows = false;
        return;
    }
    const Vec3 centre = bounds.center();
    // Half the box's diagonal is the radius of a sphere around it, which fits whatever way the
    // light turns: a size of (6, 2, 3) has diagonal 7 and radius 3.5. The lower limit keeps the
    // projection from collapsing for a tiny or flat scene.
    const float radius = std::max(glm::length(bounds.size()) * 0.5f, 0.5f);
    // The eye stands two radii back along the light's unit direction, so the sphere lies between
    // one and three radii away. The planes at 0.5 and 3.5 leave half a radius spare on both sides;
    // for radius 4 the sphere spans 4 to 12 and the planes are 2 and 14.
    const Mat4 view = EyeViewMatrix(centre - lights.direction * radius * 2.0f, lights.rotation);
    const Mat4 projection = glm::ortho(-radius, radius, -radius, radius, radius * 0.5f, radius * 3.5f);
    const Mat4 lightVP = projection * view;
    // Maps clip coordinates from -1..1 to the 0..1 of texture coordinates and stored depth.
    const Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
    lights.shadowMatrix = bias * lightVP;

    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glViewport(0, 0, kSize, kSize);
    // glClear obeys the depth mask, so the mask must be on before the clear.
    _gl.DepthMask(true);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light, so that lit surfaces do not shadow
    // themselves in stripes.
    glPolygonOffset(2.0f, 4.0f);
    GpuProgram* program = _shaders.GetProgram("shadow_depth", {}, 0);
    // Without the program the map stays cleared and nothing is in shadow.
    if (program) {
        _gl.UseProgram(program->id);
        _gl.Blend(BlendMode::Off);
        _gl.Cull(false);
        _frameUniforms.Set(FrameBlock::Of(lightVP, Vec3(0.0f), 0.0f, lights));
        for (const DrawItem& item : items) {
            if (!item.renderer || !item.renderer->castShadows || item.source->queue != RenderQueue::Opaque) continue;
            _meshes.Bind(*item.mesh, frame);
            _gl.UniformMatrix4(program->Loc("_ObjectToWorld"), &item.model[0][0]);
            // GL wants the start as a byte offset: first index 300 becomes 1200.
            glDrawElements(GL_TRIANGLES, GLsizei(item.submesh.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(size_t(item.submesh.firstIndex) * sizeof(uint32_t)));
            _gl.CountShadowDraw();
        }
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
