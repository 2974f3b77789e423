/*
 * Packs a view's camera, time and lights into one block and sends it to a uniform buffer at a
 * fixed binding point. FrameBlock::Of fills the block, and FrameUniforms::Set uploads it before
 * the draws that read it.
 */
#include "engine/render/frame_uniforms.h"

#include <cstddef>

#include <epoxy/gl.h>

#include "engine/render/gl_state.h"

namespace engine {

// The two matrices take 64 bytes each, so time starts at 128. ambientColor fills 12 bytes from 192
// and the count takes the 4 left, at 204. Eight light vectors span 128 bytes, from 208 to 336.
static_assert(offsetof(FrameBlock, time) == 128 && offsetof(FrameBlock, ambientColor) == 192 &&
                  offsetof(FrameBlock, pointLightCount) == 204 && offsetof(FrameBlock, pointLightPosition) == 208 &&
                  offsetof(FrameBlock, pointLightColor) == 336 && sizeof(FrameBlock) == 464,
              "FrameBlock follows the std140 layout of the Frame block in scene.glsl");

FrameBlock FrameBlock::Of(const Mat4& viewProjection, const Vec3& cameraPosition, float time, const FrameLights& lights) {
    FrameBlock b;
    b.matrixVP = viewProjection;
    b.shadowMatrix = lights.shadowMatrix;
    // At 10 seconds this holds 0.5, 10, 20 and 30.
    b.time = Vec4(time / 20.0f, time, time * 2.0f, time * 3.0f);
    b.cameraPosition = Vec4(cameraPosition, 0.0f);
    b.lightDirection = Vec4(-lights.direction, 0.0f);
    b.lightColor = Vec4(lights.color, 0.0f);
    b.ambientColor = lights.ambient;
    b.pointLightCount = lights.pointCount;
    // Relies on pointCount staying within kMaxPointLights, the size of the block's arrays.
    for (int i = 0; i < lights.pointCount; ++i) {
        b.pointLightPosition[i] = lights.pointPosition[i];
        b.pointLightColor[i] = lights.pointColor[i];
    }
    return b;
}

FrameUniforms::FrameUniforms(GlState& gl) : _gl(gl) {
    glGenBuffers(1, &_buffer);
    glBindBuffer(GL_UNIFORM_BUFFER, _buffer);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameBlock), nullptr, GL_DYNAMIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, kBinding, _buffer);
}

FrameUniforms::~FrameUniforms() { glDeleteBuffers(1, &_buffer); }

void FrameUniforms::Set(const FrameBlock& block) {
    glBindBuffer(GL_UNIFORM_BUFFER, _buffer);
    // A fresh store each time, so draws still reading the last block never wait for this one.
    glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameBlock), &block, GL_DYNAMIC_DRAW);
    // Binds the point again, so draws find this buffer at kBinding even if another was put there
    // since.
    glBindBufferBase(GL_UNIFORM_BUFFER, kBinding, _buffer);
    _gl.CountUpload(sizeof(FrameBlock));
    _gl.CountUniformCall();
}

}  // namespace engine
