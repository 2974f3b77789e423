#include "engine/ui/ui_renderer.h"

#include <epoxy/gl.h>

#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

// Written so that an OpenGL ES 3.0 prelude compiles it too.
const char* const kVertexShader = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
layout(location = 4) in vec2 aLocal;
uniform vec2 uViewport;
uniform float uScale;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
out vec2 vLocal;
void main() {
    vec2 pixels = aPosition * uScale;
    gl_Position = vec4(pixels / uViewport * 2.0 - 1.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    vLocal = aLocal;
}
)";

const char* const kFragmentShader = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
in vec2 vLocal;
out vec4 fragColor;
void main() {
    if (vShape.x > 0.5) {
        float distance = texture(uTexture, vUv).r;
        float width = max(fwidth(distance) * 0.7, 0.001);
        fragColor = vec4(vColor.rgb, vColor.a * smoothstep(0.5 - width, 0.5 + width, distance));
        return;
    }
    vec4 color = texture(uTexture, vUv) * vColor;
    float radius = min(vShape.y, min(vShape.z, vShape.w));
    if (radius > 0.0) {
        vec2 q = abs(vLocal) - vShape.zw + radius;
        float outside = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
        color.a *= clamp(0.5 - outside / max(fwidth(outside), 0.0001), 0.0, 1.0);
    }
    fragColor = color;
}
)";

unsigned Compile(GLenum type, const char* body) {
    const std::string source = std::string("#version 330 core\n") + body;
    const char* text = source.c_str();
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        Log::Error(std::string("UiRenderer: shader does not compile: ") + log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

unsigned MakeTexture(int width, int height, GLenum format, const void* pixels) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, format == GL_RED ? GL_R8 : GL_RGBA8, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

void Visit(const Node& node, float alpha, UiMesh& mesh) {
    if (!node.activeInHierarchy() || node.isDestroyPending()) return;
    for (const auto& c : node.components()) {
        if (auto* group = dynamic_cast<const CanvasGroup*>(c.get()); group && group->enabled()) {
            alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
        }
    }
    if (alpha <= 0.001f) return;
    for (const auto& c : node.components()) {
        auto* graphic = dynamic_cast<const Graphic*>(c.get());
        if (graphic && graphic->isActiveAndEnabled() && !graphic->isDestroyPending()) graphic->Populate(mesh, alpha);
    }
    for (const auto& child : node.children()) Visit(*child, alpha, mesh);
}

}  // namespace

UiRenderer::UiRenderer() = default;
UiRenderer::~UiRenderer() = default;

void UiRenderer::BuildMesh(const UiSystem& ui, UiMesh& mesh) {
    mesh.Clear();
    for (const Canvas* canvas : ui.CanvasesInDrawOrder()) {
        mesh.SetScaleFactor(canvas->scaleFactor());
        Visit(canvas->node(), 1.0f, mesh);
    }
}

bool UiRenderer::EnsureGl() {
    if (_program) return true;
    if (_failed) return false;
    const unsigned vs = Compile(GL_VERTEX_SHADER, kVertexShader);
    const unsigned fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) {
        _failed = true;
        return false;
    }
    _program = glCreateProgram();
    glAttachShader(_program, vs);
    glAttachShader(_program, fs);
    glLinkProgram(_program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        Log::Error("UiRenderer: shader program does not link");
        glDeleteProgram(_program);
        _program = 0;
        _failed = true;
        return false;
    }
    _viewportLocation = glGetUniformLocation(_program, "uViewport");
    _scaleLocation = glGetUniformLocation(_program, "uScale");
    glUseProgram(_program);
    glUniform1i(glGetUniformLocation(_program, "uTexture"), 0);

    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    const auto stride = GLsizei(sizeof(UiVertex));
    auto attribute = [&](GLuint index, GLint size, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    };
    attribute(0, 2, offsetof(UiVertex, position));
    attribute(1, 2, offsetof(UiVertex, uv));
    attribute(2, 4, offsetof(UiVertex, color));
    attribute(3, 4, offsetof(UiVertex, shape));
    attribute(4, 2, offsetof(UiVertex, local));
    glBindVertexArray(0);

    const uint32_t white = 0xFFFFFFFFu;
    _white = MakeTexture(1, 1, GL_RGBA, &white);
    return true;
}

unsigned UiRenderer::TextureFor(const UiTexture& texture, const Resources& resources) {
    switch (texture.kind) {
        case UiTexture::Kind::White: return _white;
        case UiTexture::Kind::Font: {
            FontTexture& entry = _fonts[texture.font];
            const Font& font = *texture.font;
            if (entry.texture && entry.version == font.atlasVersion()) return entry.texture;
            if (entry.texture && entry.width == font.atlasWidth() && entry.height == font.atlasHeight()) {
                glBindTexture(GL_TEXTURE_2D, entry.texture);
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, font.atlasWidth(), font.atlasHeight(), GL_RED, GL_UNSIGNED_BYTE,
                                font.atlasPixels().data());
            } else {
                if (entry.texture) glDeleteTextures(1, &entry.texture);
                entry.texture = MakeTexture(font.atlasWidth(), font.atlasHeight(), GL_RED, font.atlasPixels().data());
                entry.width = font.atlasWidth();
                entry.height = font.atlasHeight();
            }
            entry.version = font.atlasVersion();
            return entry.texture;
        }
        case UiTexture::Kind::Sprite: {
            auto found = _sprites.find(texture.spritePath);
            if (found != _sprites.end()) return found->second;
            unsigned id = _white;
            const std::string file = (resources.root() / texture.spritePath).string();
            int w = 0, h = 0, channels = 0;
            if (texture.spritePath.find("..") != std::string::npos) {
                Log::Error("UiRenderer: sprite path leaves the content folder: " + texture.spritePath);
            } else if (unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4)) {
                id = MakeTexture(w, h, GL_RGBA, pixels);
                stbi_image_free(pixels);
            } else {
                // A missing picture draws as its plain colour.
                Log::Error("UiRenderer: cannot read sprite " + file);
            }
            _sprites.emplace(texture.spritePath, id);
            return id;
        }
    }
    return _white;
}

void UiRenderer::Draw(Scene& scene, int viewportWidth, int viewportHeight) {
    const UiSystem* ui = scene.FindSystem<UiSystem>();
    if (!ui || viewportWidth <= 0 || viewportHeight <= 0) return;
    BuildMesh(*ui, _mesh);
    if (_mesh.vertices().empty() || !EnsureGl()) return;

    const GLboolean depth = glIsEnabled(GL_DEPTH_TEST);
    const GLboolean cull = glIsEnabled(GL_CULL_FACE);
    const GLboolean blend = glIsEnabled(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, viewportWidth, viewportHeight);

    glUseProgram(_program);
    glUniform2f(_viewportLocation, float(viewportWidth), float(viewportHeight));
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_mesh.vertices().size() * sizeof(UiVertex)), _mesh.vertices().data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (const UiMesh::Batch& batch : _mesh.batches()) {
        glBindTexture(GL_TEXTURE_2D, TextureFor(batch.texture, scene.resources()));
        glUniform1f(_scaleLocation, batch.scaleFactor);
        glDrawArrays(GL_TRIANGLES, GLint(batch.firstVertex), GLsizei(batch.vertexCount));
    }
    glBindVertexArray(0);

    if (depth) glEnable(GL_DEPTH_TEST);
    if (cull) glEnable(GL_CULL_FACE);
    if (!blend) glDisable(GL_BLEND);
}

void UiRenderer::ReleaseGl() {
    for (auto& [path, id] : _sprites) {
        if (id != _white) glDeleteTextures(1, &id);
    }
    _sprites.clear();
    for (auto& [font, entry] : _fonts) glDeleteTextures(1, &entry.texture);
    _fonts.clear();
    if (_white) glDeleteTextures(1, &_white);
    if (_vbo) glDeleteBuffers(1, &_vbo);
    if (_vao) glDeleteVertexArrays(1, &_vao);
    if (_program) glDeleteProgram(_program);
    _white = _vbo = _vao = _program = 0;
}

}  // namespace engine
