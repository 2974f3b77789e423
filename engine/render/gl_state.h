#pragma once
#include <array>
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/render/render_stats.h"
#include "engine/render/shader_source.h"

namespace engine {

// The one way the render parts reach the GL calls that a frame repeats: programs, textures,
// blending, culling, depth writes and uniforms. It remembers what GL holds and skips a call
// that would change nothing, so callers set what a draw needs without tracking it; each call
// that reaches GL is counted in stats(). Uniform values are remembered per program, as GL
// keeps them. Code that changes this state behind its back calls Forget(). Needs a current
// GL context.
class GlState {
public:
    void UseProgram(unsigned program);
    // Texture units count from 0; texture 0 unbinds.
    void ActiveTexture(int unit);
    void BindTexture(unsigned texture);  // on the active unit
    void Blend(BlendMode blend);
    // Colour blends by alpha, while the target's alpha gathers coverage (the interface).
    void BlendCoverage();
    void Cull(bool back);
    void DepthMask(bool write);

    // Uniforms of the program in use. A location of -1 (what GL reports for a uniform the
    // program does not use) costs nothing.
    void Uniform(int location, float x);
    void Uniform(int location, int x);
    void Uniform(int location, float x, float y);
    void Uniform(int location, float x, float y, float z);
    void Uniform(int location, float x, float y, float z, float w);
    void Uniform4v(int location, int count, const float* values);
    void UniformMatrix3(int location, const float* values);
    void UniformMatrix4(int location, const float* values);
    // Forgets what it knows of a program about to be deleted.
    void ForgetProgram(unsigned program) { _uniforms.erase(program); }
    // Forgets the bindings and switches (not the uniform values, which live in the programs).
    void Forget();

    // Data sent to a buffer or a texture, counted as uploads.
    void CountUpload(size_t bytes) { _stats.uploadedBytes += int64_t(bytes); }
    void CountDraw(int triangles) {
        _stats.drawCalls += 1;
        _stats.triangles += triangles;
    }
    void CountShadowDraw() { _stats.shadowCasters += 1; }
    void CountUniformCall() { ++_stats.uniformCalls; }

    void BeginFrame() {
        _stats = {};
        Forget();
    }
    const RenderStats& stats() const { return _stats; }

    static constexpr int kTextureUnits = 16;

private:
    // The last value sent to one location: up to 16 floats (ints stored as their bits).
    struct UniformValue {
        bool set = false;
        int count = 0;
        std::array<float, 16> v{};
    };
    // True when the value differs from what the program holds; remembers it.
    bool Changed(int location, const float* values, int count);

    RenderStats _stats;
    unsigned _program = ~0u;
    int _unit = -1;
    std::array<unsigned, kTextureUnits> _textures{};
    std::array<bool, kTextureUnits> _texturesKnown{};
    int _blend = -1, _cull = -1, _depthMask = -1;
    std::unordered_map<unsigned, std::vector<UniformValue>> _uniforms;
    std::vector<UniformValue>* _current = nullptr;  // the values of the program in use
};

}  // namespace engine
