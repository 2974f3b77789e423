/*
 * Draws the interface mesh batch by batch, later batches over earlier ones since there is no depth
 * test. Draw returns early when there is nothing to show or no shader program, creates the vertex
 * array on first use, and sets blending and depth state through _gl. It uploads the vertices only
 * if their bytes differ from the last upload, then sets the texture and uniforms for each batch
 * and draws it. _uploaded must mirror the vertex buffer, so code that writes to _vbo has to update
 * both.
 */
#include "engine/render/interface_pass.h"

#include <cstddef>
#include <cstring>

#include <epoxy/gl.h>

#include "engine/render/gl_state.h"
#include "engine/render/shader_cache.h"
#include "engine/render/texture_cache.h"
#include "engine/ui/ui_mesh.h"

namespace engine {

InterfacePass::~InterfacePass() {
    // Both names are still 0 if Draw never got as far as creating them, and OpenGL ignores 0 here.
    glDeleteBuffers(1, &_vbo);
    glDeleteVertexArrays(1, &_vao);
}

void InterfacePass::Draw(const UiMesh& mesh, int width, int height) {
    if (mesh.vertices().empty() || width <= 0 || height <= 0) return;
    GpuProgram* program = _shaders.GetProgram("ui", {}, 0);
    if (!program) return;
    if (!_vao) {
        glGenVertexArrays(1, &_vao);
        glGenBuffers(1, &_vbo);
        glBindVertexArray(_vao);
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        const auto stride = GLsizei(sizeof(UiVertex));
        // Each attribute records the buffer bound at the time of the call, so _vbo must already be
        // bound.
        auto attribute = [&](GLuint index, GLint size, size_t offset) {
            glEnableVertexAttribArray(index);
            glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
        };
        attribute(0, 2, offsetof(UiVertex, position));
        attribute(1, 2, offsetof(UiVertex, uv));
        attribute(2, 4, offsetof(UiVertex, color));
        attribute(3, 4, offsetof(UiVertex, shape));
        attribute(4, 2, offsetof(UiVertex, local));
    }
    glDisable(GL_DEPTH_TEST);
    _gl.Cull(false);
    _gl.DepthMask(false);
    // The window's alpha gathers coverage rather than being multiplied down.
    _gl.BlendCoverage();
    _gl.UseProgram(program->id);
    _gl.Uniform(program->Loc("_Viewport"), float(width), float(height));
    const int scale = program->Loc("_CanvasScale"), flip = program->Loc("_FlipV"), tex = program->Loc("_MainTex");
    _gl.Uniform(tex, 0);
    glBindVertexArray(_vao);
    // The array-buffer binding is not part of the vertex array, so the upload below needs it set
    // again.
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    // Most frames the interface stands still: its triangles go to the GPU only when they change.
    const size_t bytes = mesh.vertices().size() * sizeof(UiVertex);
    // The first draw uploads in any case: _uploaded is still empty while bytes is above 0.
    if (bytes != _uploaded.size() || std::memcmp(_uploaded.data(), mesh.vertices().data(), bytes) != 0) {
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), mesh.vertices().data(), GL_STREAM_DRAW);
        _gl.CountUpload(bytes);
        _uploaded.assign(reinterpret_cast<const uint8_t*>(mesh.vertices().data()),
                         reinterpret_cast<const uint8_t*>(mesh.vertices().data()) + bytes);
    }
    _gl.ActiveTexture(0);
    for (const UiMesh::Batch& batch : mesh.batches()) {
        unsigned texture = 0;
        bool flipV = false;
        switch (batch.texture.kind) {
            case UiTexture::Kind::White: texture = _textures.Get("white"); break;
            case UiTexture::Kind::Font: texture = _textures.GetFont(*batch.texture.font); break;
            case UiTexture::Kind::Sprite:
                texture = _textures.Get(batch.texture.spritePath);
                flipV = true;  // picture files load bottom row first, the interface counts from the top
                break;
        }
        _gl.BindTexture(texture);
        _gl.Uniform(scale, batch.scaleFactor);
        _gl.Uniform(flip, flipV ? 1.0f : 0.0f);
        glDrawArrays(GL_TRIANGLES, GLint(batch.firstVertex), GLsizei(batch.vertexCount));
        // Three vertices make a triangle, so a batch of 12 counts as 4.
        _gl.CountDraw(int(batch.vertexCount / 3));
    }
    glBindVertexArray(0);
    _gl.Blend(BlendMode::Off);
    _gl.DepthMask(true);
}

}  // namespace engine
