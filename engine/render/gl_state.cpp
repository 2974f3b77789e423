#include "engine/render/gl_state.h"

#include <epoxy/gl.h>

namespace engine {

void GlState::UseProgram(unsigned program) {
    glUseProgram(program);
    ++_stats.programBinds;
}

void GlState::ActiveTexture(int unit) { glActiveTexture(GLenum(GL_TEXTURE0 + unit)); }

void GlState::BindTexture(unsigned texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    ++_stats.textureBinds;
}

void GlState::Blend(BlendMode blend) {
    switch (blend) {
        case BlendMode::Off: glDisable(GL_BLEND); break;
        case BlendMode::Alpha: glEnable(GL_BLEND); glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
        case BlendMode::Premultiplied: glEnable(GL_BLEND); glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
        case BlendMode::Additive: glEnable(GL_BLEND); glBlendFunc(GL_ONE, GL_ONE); break;
    }
}

void GlState::Cull(bool back) {
    if (back) glEnable(GL_CULL_FACE);
    else glDisable(GL_CULL_FACE);
}

void GlState::DepthMask(bool write) { glDepthMask(write ? GL_TRUE : GL_FALSE); }

void GlState::Uniform(int location, float x) {
    glUniform1f(location, x);
    ++_stats.uniformCalls;
}

void GlState::Uniform(int location, int x) {
    glUniform1i(location, x);
    ++_stats.uniformCalls;
}

void GlState::Uniform(int location, float x, float y) {
    glUniform2f(location, x, y);
    ++_stats.uniformCalls;
}

void GlState::Uniform(int location, float x, float y, float z) {
    glUniform3f(location, x, y, z);
    ++_stats.uniformCalls;
}

void GlState::Uniform(int location, float x, float y, float z, float w) {
    glUniform4f(location, x, y, z, w);
    ++_stats.uniformCalls;
}

void GlState::Uniform4v(int location, int count, const float* values) {
    glUniform4fv(location, count, values);
    ++_stats.uniformCalls;
}

void GlState::UniformMatrix3(int location, const float* values) {
    glUniformMatrix3fv(location, 1, GL_FALSE, values);
    ++_stats.uniformCalls;
}

void GlState::UniformMatrix4(int location, const float* values) {
    glUniformMatrix4fv(location, 1, GL_FALSE, values);
    ++_stats.uniformCalls;
}

}  // namespace engine
