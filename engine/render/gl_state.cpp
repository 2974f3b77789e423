/*
 * Filters repeated GL calls by comparing each request with the last one sent and forwarding only
 * differences. Uniform values are held per program: UseProgram selects the set, and Changed
 * compares and updates it for the Uniform functions. Forget marks the bindings and switches as
 * unknown, so the next request for each goes through to GL.
 */
#include "engine/render/gl_state.h"

#include <cstring>

#include <epoxy/gl.h>

namespace engine {

void GlState::Forget() {
    // ~0u and -1 stand for unknown, so even UseProgram(0) reaches GL again.
    _program = ~0u;
    _current = nullptr;
    _unit = -1;
    _texturesKnown.fill(false);
    _blend = _cull = _depthMask = -1;
}

void GlState::UseProgram(unsigned program) {
    if (program == _program) return;
    glUseProgram(program);
    _program = program;
    // Elements of an unordered_map stay put when it rehashes, so the pointer survives the adding
    // of other programs.
    _current = &_uniforms[program];
    ++_stats.programBinds;
}

void GlState::ActiveTexture(int unit) {
    if (unit == _unit) return;
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    _unit = unit;
}

void GlState::BindTexture(unsigned texture) {
    // Until ActiveTexture has named a unit there is no slot to compare with, so the bind goes out
    // and is not remembered.
    const bool tracked = _unit >= 0 && _unit < kTextureUnits;
    if (tracked && _texturesKnown[size_t(_unit)] && _textures[size_t(_unit)] == texture) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    if (tracked) {
        _textures[size_t(_unit)] = texture;
        _texturesKnown[size_t(_unit)] = true;
    }
    ++_stats.textureBinds;
}

void GlState::Blend(BlendMode blend) {
    if (_blend == int(blend)) return;
    _blend = int(blend);
    switch (blend) {
        case BlendMode::Off: glDisable(GL_BLEND); break;
        case BlendMode::Alpha: glEnable(GL_BLEND); glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
        case BlendMode::Premultiplied: glEnable(GL_BLEND); glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
        case BlendMode::Additive: glEnable(GL_BLEND); glBlendFunc(GL_ONE, GL_ONE); break;
    }
}

void GlState::BlendCoverage() {
    // Kept in the same field as the blend modes, so switching between this and Blend sets the
    // factors anew.
    constexpr int kCoverage = 100;
    if (_blend == kCoverage) return;
    _blend = kCoverage;
    glEnable(GL_BLEND);
    // Alpha adds up as coverage: 0.5 drawn over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75, where the
    // factors of BlendMode::Alpha would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void GlState::Cull(bool back) {
    if (_cull == int(back)) return;
    _cull = int(back);
    if (back) glEnable(GL_CULL_FACE);
    else glDisable(GL_CULL_FACE);
}

void GlState::DepthMask(bool write) {
    if (_depthMask == int(write)) return;
    _depthMask = int(write);
    glDepthMask(write ? GL_TRUE : GL_FALSE);
}

bool GlState::Changed(int location, const float* values, int count) {
    if (location < 0) return false;
    // With no program chosen since Forget there is nothing to compare with, so the value is sent
    // and not remembered.
    if (!_current) return true;
    std::vector<UniformValue>& held = *_current;
    if (size_t(location) >= held.size()) held.resize(size_t(location) + 1);
    UniformValue& slot = held[size_t(location)];
    const size_t bytes = size_t(count) * sizeof(float);
    // Compares bits, not numbers: 0.0 and -0.0 count as different, and an int whose bits form a
    // NaN still matches itself.
    if (slot.set && slot.count == count && std::memcmp(slot.v.data(), values, bytes) == 0) return false;
    slot.set = true;
    slot.count = count;
    std::memcpy(slot.v.data(), values, bytes);
    ++_stats.uniformCalls;
    return true;
}

void GlState::Uniform(int location, float x) {
    if (Changed(location, &x, 1)) glUniform1f(location, x);
}

void GlState::Uniform(int location, int x) {
    float bits = 0.0f;
    std::memcpy(&bits, &x, sizeof bits);
    if (Changed(location, &bits, 1)) glUniform1i(location, x);
}

void GlState::Uniform(int location, float x, float y) {
    const float v[2] = {x, y};
    if (Changed(location, v, 2)) glUniform2f(location, x, y);
}

void GlState::Uniform(int location, float x, float y, float z) {
    const float v[3] = {x, y, z};
    if (Changed(location, v, 3)) glUniform3f(location, x, y, z);
}

void GlState::Uniform(int location, float x, float y, float z, float w) {
    const float v[4] = {x, y, z, w};
    if (Changed(location, v, 4)) glUniform4f(location, x, y, z, w);
}

void GlState::Uniform4v(int location, int count, const float* values) {
    // Arrays longer than a matrix are sent every time.
    if (count * 4 > 16) {
        if (location < 0) return;
        // Drops the remembered value; otherwise a later short write equal to it would be skipped
        // although the program now holds the array's data.
        if (_current && size_t(location) < _current->size()) (*_current)[size_t(location)].set = false;
        glUniform4fv(location, count, values);
        ++_stats.uniformCalls;
        return;
    }
    if (Changed(location, values, count * 4)) glUniform4fv(location, count, values);
}

void GlState::UniformMatrix3(int location, const float* values) {
    if (Changed(location, values, 9)) glUniformMatrix3fv(location, 1, GL_FALSE, values);
}

void GlState::UniformMatrix4(int location, const float* values) {
    if (Changed(location, values, 16)) glUniformMatrix4fv(location, 1, GL_FALSE, values);
}

}  // namespace engine
