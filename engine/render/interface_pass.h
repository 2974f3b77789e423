#pragma once
#include <cstdint>
#include <vector>

namespace engine {

class GlState;
class ShaderCache;
class TextureCache;
class UiMesh;

// Draws interface triangles over the bound framebuffer with the "ui" shader: one draw per
// batch of the mesh, blended, without depth. Needs a current GL context.
class InterfacePass {
public:
    InterfacePass(GlState& gl, ShaderCache& shaders, TextureCache& textures)
        : _gl(gl), _shaders(shaders), _textures(textures) {}
    ~InterfacePass();
    InterfacePass(const InterfacePass&) = delete;
    InterfacePass& operator=(const InterfacePass&) = delete;

    // width x height: the framebuffer's pixels.
    void Draw(const UiMesh& mesh, int width, int height);

private:
    GlState& _gl;
    ShaderCache& _shaders;
    TextureCache& _textures;
    unsigned _vao = 0, _vbo = 0;
    std::vector<uint8_t> _uploaded;  // what the vertex buffer holds
};

}  // namespace engine
