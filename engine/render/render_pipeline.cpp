#include "engine/render/render_pipeline.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/data/load_error.h"
#include "engine/render/camera.h"
#include "engine/render/image_effect.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/font.h"
#include "engine/scene/resources.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui_mesh.h"
#include "engine/ui/ui_renderer.h"
#include "engine/ui/ui_system.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine {

namespace {

constexpr int kShadowUnit = 7;
constexpr int kMeshIdleFrames = 120;

std::string ProgramKey(std::string_view shader, const std::vector<std::string>& keywords, int pass) {
    std::string key(shader);
    for (const std::string& k : keywords) key += "|" + k;
    key += "#" + std::to_string(pass);
    return key;
}

GLuint CompileStage(GLenum stage, const std::string& text, std::string& log) {
    const GLuint id = glCreateShader(stage);
    const char* source = text.c_str();
    glShaderSource(id, 1, &source, nullptr);
    glCompileShader(id);
    GLint ok = 0;
    glGetShaderiv(id, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(id, GL_INFO_LOG_LENGTH, &length);
        std::string message(size_t(std::max(length, 1)), '\0');
        glGetShaderInfoLog(id, length, nullptr, message.data());
        log += (stage == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + std::string(message.c_str());
        glDeleteShader(id);
        return 0;
    }
    return id;
}

}  // namespace

struct RenderPipeline::Program {
    GLuint id = 0;
    const ShaderSource* source = nullptr;
    std::map<std::string, GLint, std::less<>> locations;

    GLint Loc(std::string_view name) {
        auto it = locations.find(name);
        if (it != locations.end()) return it->second;
        const std::string key(name);
        const GLint loc = id ? glGetUniformLocation(id, key.c_str()) : -1;
        locations.emplace(key, loc);
        return loc;
    }
};

struct RenderPipeline::GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint64_t version = 0;
    uint64_t lastUsed = 0;
    ~GpuMesh() {
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
        glDeleteVertexArrays(1, &vao);
    }
};

struct RenderPipeline::DrawItem {
    Renderer* renderer = nullptr;
    const Mesh* mesh = nullptr;
    Mat4 model{1.0f};
    SubMesh submesh;
    Material* material = nullptr;
    std::string_view shader;
    const ShaderSource* source = nullptr;
    unsigned mainTexture = 0;  // the font atlas of a text
    float distance = 0.0f;
    Bounds worldBounds;
};

struct RenderPipeline::FrameLights {
    Vec3 direction{0.0f, -1.0f, 0.0f};  // travel of the directional light
    Vec3 color{0.0f};
    Vec3 ambient{0.3f};
    float shadowStrength = 0.0f;
    bool shadows = false;
    Quat rotation{1, 0, 0, 0};
    Mat4 shadowMatrix{1.0f};
    int pointCount = 0;
    Vec4 pointPosition[kMaxPointLights];
    Vec4 pointColor[kMaxPointLights];
};

RenderPipeline::RenderPipeline(std::filesystem::path contentFolder)
    : _content(std::move(contentFolder)), _es(!epoxy_is_desktop_gl()) {
    _halfTargets = !_es || epoxy_has_gl_extension("GL_EXT_color_buffer_half_float") ||
                   epoxy_has_gl_extension("GL_EXT_color_buffer_float");
    if (!_halfTargets) Log::Warning("No floating-point render targets here; effects see light clipped at 1");
    glGenVertexArrays(1, &_emptyVao);

    glGenTextures(1, &_shadowDepth);
    glBindTexture(GL_TEXTURE_2D, _shadowDepth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &_shadowFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadowDepth, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glClear(GL_DEPTH_BUFFER_BIT);  // a map that shadows nothing until a light draws into it
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

RenderPipeline::~RenderPipeline() {
    _meshes.clear();
    for (auto& [key, program] : _programs) glDeleteProgram(program->id);
    for (auto& [key, tex] : _textures) glDeleteTextures(1, &tex);
    for (auto& [font, entry] : _fontTextures) glDeleteTextures(1, &entry.texture);
    glDeleteBuffers(1, &_uiVbo);
    glDeleteVertexArrays(1, &_uiVao);
    for (auto& rt : _temporaries) {
        glDeleteFramebuffers(1, &rt->_framebuffer);
        glDeleteTextures(1, &rt->_color);
        glDeleteRenderbuffers(1, &rt->_depth);
    }
    glDeleteFramebuffers(1, &_shadowFramebuffer);
    glDeleteTextures(1, &_shadowDepth);
    glDeleteVertexArrays(1, &_emptyVao);
}

const ShaderSource* RenderPipeline::GetSource(std::string_view shader) {
    if (auto it = _sources.find(shader); it != _sources.end()) return it->second.get();
    std::unique_ptr<ShaderSource> source;
    try {
        source = std::make_unique<ShaderSource>(ShaderSource::Load(_content / "shaders", shader));
    } catch (const LoadError& e) {
        Log::Error(std::string("Shader not loaded: ") + e.what());
    }
    return _sources.emplace(std::string(shader), std::move(source)).first->second.get();
}

RenderPipeline::Program* RenderPipeline::GetProgram(std::string_view shader, const std::vector<std::string>& keywords,
                                                    int pass) {
    const ShaderSource* source = GetSource(shader);
    if (!source) return nullptr;
    std::vector<std::string> used;
    for (const std::string& k : keywords) {
        if (source->DeclaresKeyword(k)) used.push_back(k);
    }
    std::sort(used.begin(), used.end());
    const std::string key = ProgramKey(shader, used, pass);
    if (auto it = _programs.find(key); it != _programs.end()) return it->second->id ? it->second.get() : nullptr;

    auto program = std::make_unique<Program>();
    program->source = source;
    std::string log;
    const GLuint vs = CompileStage(GL_VERTEX_SHADER, source->Compose("VERTEX", used, pass, _es), log);
    const GLuint fs = CompileStage(GL_FRAGMENT_SHADER, source->Compose("FRAGMENT", used, pass, _es), log);
    if (vs && fs) {
        const GLuint id = glCreateProgram();
        glAttachShader(id, vs);
        glAttachShader(id, fs);
        glLinkProgram(id);
        GLint ok = 0;
        glGetProgramiv(id, GL_LINK_STATUS, &ok);
        if (ok) {
            program->id = id;
        } else {
            char message[2048] = {};
            glGetProgramInfoLog(id, sizeof message, nullptr, message);
            log += std::string("link: ") + message;
            glDeleteProgram(id);
        }
    }
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    if (!program->id) Log::Error("Shader " + key + " does not compile: " + log);
    Program* result = program->id ? program.get() : nullptr;
    _programs.emplace(key, std::move(program));
    return result;
}

std::vector<std::string> RenderPipeline::CompileAllShaders() {
    std::vector<std::string> failures;
    const std::filesystem::path folder = _content / "shaders";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".glsl") continue;
        const std::string name = entry.path().stem().string();
        const ShaderSource* source = GetSource(name);
        if (!source) {
            failures.push_back(name + ": does not load");
            continue;
        }
        const size_t variants = size_t(1) << source->keywords.size();
        for (size_t mask = 0; mask < variants; ++mask) {
            std::vector<std::string> keywords;
            for (size_t k = 0; k < source->keywords.size(); ++k) {
                if (mask & (size_t(1) << k)) keywords.push_back(source->keywords[k]);
            }
            for (int pass = 0; pass < source->passes; ++pass) {
                if (!GetProgram(name, keywords, pass)) failures.push_back(ProgramKey(name, keywords, pass));
            }
        }
    }
    return failures;
}

RenderPipeline::GpuMesh* RenderPipeline::Upload(const Mesh& mesh) {
    auto& slot = _meshes[&mesh];
    if (!slot) {
        slot = std::make_unique<GpuMesh>();
        glGenVertexArrays(1, &slot->vao);
        glGenBuffers(1, &slot->vbo);
        glGenBuffers(1, &slot->ibo);
        glBindVertexArray(slot->vao);
        glBindBuffer(GL_ARRAY_BUFFER, slot->vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot->ibo);
        const auto stride = GLsizei(sizeof(Vertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    }
    GpuMesh& gpu = *slot;
    gpu.lastUsed = _frame;
    glBindVertexArray(gpu.vao);
    if (gpu.version != mesh.version()) {
        gpu.version = mesh.version();
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(Vertex)), mesh.vertices.data(), GL_DYNAMIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
                     GL_DYNAMIC_DRAW);
    }
    return &gpu;
}

unsigned RenderPipeline::GetTexture(std::string_view path) {
    if (auto it = _textures.find(path); it != _textures.end()) return it->second;
    std::vector<uint8_t> pixels;
    int w = 1, h = 1;
    if (path == "white" || path == "black" || path == "grey" || path == "normal") {
        const uint8_t v = path == "white" ? 255 : path == "black" ? 0 : 128;
        pixels = {v, v, v, 255};
    } else if (!Resources::IsInside(path)) {
        Log::Error("Texture not loaded: " + std::string(path) + " leaves the content folder");
        w = h = 1;
        pixels = {255, 0, 255, 255};
    } else {
        const std::filesystem::path file = _content / path;
        int channels = 0;
        stbi_set_flip_vertically_on_load(1);
        unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
        if (data) {
            pixels.assign(data, data + size_t(w) * size_t(h) * 4);
            stbi_image_free(data);
        } else {
            Log::Error("Texture not loaded: " + file.string() + " (" + stbi_failure_reason() + ")");
            w = h = 1;
            pixels = {255, 0, 255, 255};
        }
    }
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    _textures.emplace(std::string(path), tex);
    return tex;
}

unsigned RenderPipeline::GetFontTexture(const Font& font) {
    FontTexture& entry = _fontTextures[&font];
    if (entry.texture && entry.version == font.atlasVersion()) return entry.texture;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (entry.texture && entry.width == font.atlasWidth() && entry.height == font.atlasHeight()) {
        glBindTexture(GL_TEXTURE_2D, entry.texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, font.atlasWidth(), font.atlasHeight(), GL_RED, GL_UNSIGNED_BYTE,
                        font.atlasPixels().data());
    } else {
        if (!entry.texture) glGenTextures(1, &entry.texture);
        glBindTexture(GL_TEXTURE_2D, entry.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.atlasWidth(), font.atlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     font.atlasPixels().data());
        entry.width = font.atlasWidth();
        entry.height = font.atlasHeight();
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    entry.version = font.atlasVersion();
    return entry.texture;
}

void RenderPipeline::ApplyBlend(BlendMode blend) {
    switch (blend) {
        case BlendMode::Off: glDisable(GL_BLEND); break;
        case BlendMode::Alpha: glEnable(GL_BLEND); glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
        case BlendMode::Premultiplied: glEnable(GL_BLEND); glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
        case BlendMode::Additive: glEnable(GL_BLEND); glBlendFunc(GL_ONE, GL_ONE); break;
    }
}

void RenderPipeline::ApplyState(const ShaderSource& source) {
    ApplyBlend(source.blend);
    if (source.cullBack) glEnable(GL_CULL_FACE);
    else glDisable(GL_CULL_FACE);
    glDepthMask(source.zwrite ? GL_TRUE : GL_FALSE);
}

void RenderPipeline::ApplyMaterial(Program& program, const ShaderSource& source, const Material* material,
                                   unsigned mainTextureOverride) {
    int unit = 0;
    for (const ShaderProperty& p : source.properties) {
        const GLint loc = program.Loc(p.name);
        switch (p.type) {
            case ShaderPropertyType::Float:
                if (loc >= 0) glUniform1f(loc, material ? material->GetFloat(p.name, p.defaultValue.x) : p.defaultValue.x);
                break;
            case ShaderPropertyType::Vector:
            case ShaderPropertyType::Color: {
                if (loc < 0) break;
                Vec4 v = p.defaultValue;
                if (material) {
                    if (auto c = material->colors.find(p.name); c != material->colors.end()) v = c->second.ToVec4();
                    else if (auto w = material->vectors.find(p.name); w != material->vectors.end()) v = w->second;
                }
                glUniform4f(loc, v.x, v.y, v.z, v.w);
                break;
            }
            case ShaderPropertyType::Texture: {
                const TextureSlot* slot = material ? material->GetTexture(p.name) : nullptr;
                // Textures made on first use bind on the active unit: make that this one's, so
                // the units bound before keep their textures.
                glActiveTexture(GLenum(GL_TEXTURE0 + unit));
                unsigned tex = 0;
                if (p.name == "_MainTex" && mainTextureOverride) tex = mainTextureOverride;
                else if (auto b = _blitTextures.find(p.name); b != _blitTextures.end()) tex = b->second;
                else tex = GetTexture(slot && !slot->path.empty() ? std::string_view(slot->path) : std::string_view(p.defaultTexture));
                glBindTexture(GL_TEXTURE_2D, tex);
                if (loc >= 0) glUniform1i(loc, unit);
                const GLint st = program.Loc(p.name + "_ST");
                if (st >= 0) {
                    const Vec2 scale = slot ? slot->scale : Vec2(1.0f), offset = slot ? slot->offset : Vec2(0.0f);
                    glUniform4f(st, scale.x, scale.y, offset.x, offset.y);
                }
                ++unit;
                break;
            }
        }
    }
    glActiveTexture(GL_TEXTURE0);
}

void RenderPipeline::Draw(const DrawItem& item, const Mat4& viewProjection, const Vec3& cameraPosition,
                          const FrameLights& lights) {
    const std::vector<std::string> none;
    Program* program = GetProgram(item.shader, item.material ? item.material->keywords : none, 0);
    if (!program) return;
    glUseProgram(program->id);
    ApplyState(*item.source);
    Upload(*item.mesh);

    glUniformMatrix4fv(program->Loc("_ObjectToWorld"), 1, GL_FALSE, &item.model[0][0]);
    glUniformMatrix4fv(program->Loc("_MatrixVP"), 1, GL_FALSE, &viewProjection[0][0]);
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
    glUniformMatrix3fv(program->Loc("_NormalMatrix"), 1, GL_FALSE, &normalMatrix[0][0]);
    glUniform3f(program->Loc("_WorldSpaceCameraPos"), cameraPosition.x, cameraPosition.y, cameraPosition.z);
    glUniform4f(program->Loc("_Time"), _time / 20.0f, _time, _time * 2.0f, _time * 3.0f);
    glUniform3f(program->Loc("_LightDir"), -lights.direction.x, -lights.direction.y, -lights.direction.z);
    glUniform3f(program->Loc("_LightColor"), lights.color.x, lights.color.y, lights.color.z);
    glUniform3f(program->Loc("_AmbientColor"), lights.ambient.x, lights.ambient.y, lights.ambient.z);
    glUniform1i(program->Loc("_PointLightCount"), lights.pointCount);
    if (lights.pointCount > 0) {
        glUniform4fv(program->Loc("_PointLightPos"), lights.pointCount, &lights.pointPosition[0].x);
        glUniform4fv(program->Loc("_PointLightColor"), lights.pointCount, &lights.pointColor[0].x);
    }
    glUniformMatrix4fv(program->Loc("_ShadowMatrix"), 1, GL_FALSE, &lights.shadowMatrix[0][0]);
    const bool receives = item.renderer && item.renderer->receiveShadows && lights.shadows;
    glUniform1f(program->Loc("_ShadowStrength"), receives ? lights.shadowStrength : 0.0f);
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, _shadowDepth);
    glUniform1i(program->Loc("_ShadowMap"), kShadowUnit);
    glActiveTexture(GL_TEXTURE0);
    ApplyMaterial(*program, *item.source, item.material, item.mainTexture);

    glDrawElements(GL_TRIANGLES, GLsizei(item.submesh.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(size_t(item.submesh.firstIndex) * sizeof(uint32_t)));
    _stats.drawCalls += 1;
    _stats.triangles += int(item.submesh.indexCount / 3);
}

void RenderPipeline::RenderShadows(const std::vector<DrawItem>& items, FrameLights& lights) {
    Bounds bounds;
    for (const DrawItem& item : items) {
        if (item.source->queue == RenderQueue::Opaque) bounds.Encapsulate(item.worldBounds);
    }
    if (bounds.empty) {
        lights.shadows = false;
        return;
    }
    const Vec3 centre = bounds.center();
    const float radius = std::max(glm::length(bounds.size()) * 0.5f, 0.5f);
    const Mat4 view = EyeViewMatrix(centre - lights.direction * radius * 2.0f, lights.rotation);
    const Mat4 projection = glm::ortho(-radius, radius, -radius, radius, radius * 0.5f, radius * 3.5f);
    const Mat4 lightVP = projection * view;
    const Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
    lights.shadowMatrix = bias * lightVP;

    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFramebuffer);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    Program* program = GetProgram("shadow_depth", {}, 0);
    if (program) {
        glUseProgram(program->id);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUniformMatrix4fv(program->Loc("_MatrixVP"), 1, GL_FALSE, &lightVP[0][0]);
        for (const DrawItem& item : items) {
            if (!item.renderer || !item.renderer->castShadows || item.source->queue != RenderQueue::Opaque) continue;
            Upload(*item.mesh);
            glUniformMatrix4fv(program->Loc("_ObjectToWorld"), 1, GL_FALSE, &item.model[0][0]);
            glDrawElements(GL_TRIANGLES, GLsizei(item.submesh.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(size_t(item.submesh.firstIndex) * sizeof(uint32_t)));
            _stats.shadowCasters += 1;
        }
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderPipeline::BindTarget(RenderTexture* target, int screenWidth, int screenHeight) {
    if (target) {
        glBindFramebuffer(GL_FRAMEBUFFER, target->_framebuffer);
        glViewport(0, 0, target->_width, target->_height);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, screenWidth, screenHeight);
    }
}

void RenderPipeline::Render(Scene& scene, int width, int height) {
    ++_frame;
    _time = Time::time;
    _stats = {};
    _screenWidth = width;
    _screenHeight = height;
    width = std::max(width, 1);
    height = std::max(height, 1);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // the eye's view mirrors z (see EyeViewMatrix)
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);

    std::vector<Camera*> cameras;
    FrameLights lights;
    DirectionalLight* sun = nullptr;
    for (Component* c : scene.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* camera = dynamic_cast<Camera*>(c)) cameras.push_back(camera);
        else if (auto* d = dynamic_cast<DirectionalLight*>(c); d && !sun) sun = d;
        else if (auto* p = dynamic_cast<PointLight*>(c); p && lights.pointCount < kMaxPointLights) {
            const Vec3 pos = p->node().position();
            lights.pointPosition[lights.pointCount] = Vec4(pos, std::max(p->range, 1e-3f));
            lights.pointColor[lights.pointCount] = Vec4(Vec3(p->color.r, p->color.g, p->color.b) * p->intensity, 1.0f);
            ++lights.pointCount;
        }
    }
    if (sun) {
        lights.direction = glm::normalize(sun->direction());
        lights.rotation = sun->node().rotation();
        lights.color = Vec3(sun->color.r, sun->color.g, sun->color.b) * sun->intensity;
        lights.ambient = Vec3(sun->ambientColor.r, sun->ambientColor.g, sun->ambientColor.b);
        lights.shadows = sun->shadows;
        lights.shadowStrength = sun->shadowStrength;
    }
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

    if (cameras.empty()) {
        glClearColor(0, 0, 0, 1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    bool shadowsDrawn = false;
    for (Camera* camera : cameras) {
        camera->SetAspect(float(width) / float(height));
        if (!shadowsDrawn && lights.shadows) {
            // The map is shared by the cameras; it is drawn from the first one's items.
            RenderShadows(CollectItems(scene, *camera, true), lights);
            shadowsDrawn = true;
        }
        std::vector<ImageEffect*> effects;
        for (const auto& component : camera->node().components()) {
            if (auto* e = dynamic_cast<ImageEffect*>(component.get()); e && e->isActiveAndEnabled()) effects.push_back(e);
        }
        if (effects.empty()) {
            BindTarget(nullptr, width, height);
            DrawScene(scene, *camera, lights);
            continue;
        }
        RenderTexture* source = GetTemporary(width, height, true, RenderTextureFormat::Half);
        BindTarget(source, width, height);
        DrawScene(scene, *camera, lights);
        for (size_t i = 0; i < effects.size(); ++i) {
            RenderTexture* destination =
                i + 1 < effects.size() ? GetTemporary(width, height, false, RenderTextureFormat::Half) : nullptr;
            effects[i]->OnRenderImage(*this, *source, destination);
            ReleaseTemporary(source);
            source = destination;
        }
    }

    BindTarget(nullptr, width, height);
    if (const UiSystem* ui = scene.FindSystem<UiSystem>()) {
        if (!_uiMesh) _uiMesh = std::make_unique<UiMesh>();
        UiRenderer::BuildMesh(*ui, *_uiMesh);
        DrawInterface(*_uiMesh, width, height);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    CollectGarbage();
}

std::vector<RenderPipeline::DrawItem> RenderPipeline::CollectItems(Scene& scene, Camera& camera, bool shadowPass) {
    const Vec3 cameraPosition = camera.node().position();
    const Vec3 cameraForward = camera.node().forward();
    const Vec3 cameraRight = camera.node().right(), cameraUp = camera.node().up();

    std::vector<DrawItem> items;
    for (Component* c : scene.components()) {
        auto* renderer = dynamic_cast<Renderer*>(c);
        if (!renderer || !renderer->isActiveAndEnabled()) continue;
        if (auto* particles = dynamic_cast<ParticleSystem*>(renderer)) {
            if (shadowPass) continue;
            particles->BuildQuads(cameraRight, cameraUp);
        }
        const Mesh* mesh = renderer->DrawMesh();
        if (!mesh || mesh->submeshes.empty()) continue;
        unsigned mainTexture = 0;
        if (auto* text = dynamic_cast<TextMesh*>(renderer)) {
            if (shadowPass) continue;
            if (text->font) mainTexture = GetFontTexture(*text->font);
        }
        const Mat4 model = renderer->DrawMatrix();
        const Bounds worldBounds = mesh->bounds().Transformed(model);
        for (size_t i = 0; i < mesh->submeshes.size(); ++i) {
            DrawItem item;
            item.renderer = renderer;
            item.mesh = mesh;
            item.model = model;
            item.submesh = mesh->submeshes[i];
            if (item.submesh.indexCount == 0) continue;
            // Submeshes beyond the material list take the last material.
            const size_t count = renderer->materialCount();
            item.material = count ? renderer->DrawnMaterial(std::min(i, count - 1)) : nullptr;
            item.shader = item.material ? std::string_view(item.material->shader) : renderer->DefaultShader();
            item.source = GetSource(item.shader);
            if (!item.source) continue;
            item.mainTexture = mainTexture;
            item.worldBounds = worldBounds;
            item.distance = glm::dot(worldBounds.center() - cameraPosition, cameraForward);
            items.push_back(item);
        }
    }
    return items;
}

void RenderPipeline::DrawScene(Scene& scene, Camera& camera, const FrameLights& lights) {
    const std::vector<DrawItem> items = CollectItems(scene, camera, false);
    const Vec3 cameraPosition = camera.node().position();
    const Color bg = camera.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(camera.clearColor ? (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT) : GL_DEPTH_BUFFER_BIT);

    const Mat4 viewProjection = camera.ProjectionMatrix() * camera.ViewMatrix();
    std::vector<const DrawItem*> opaque, transparent;
    for (const DrawItem& item : items) {
        (item.source->queue == RenderQueue::Opaque ? opaque : transparent).push_back(&item);
    }
    std::stable_sort(opaque.begin(), opaque.end(), [](const DrawItem* a, const DrawItem* b) { return a->shader < b->shader; });
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const DrawItem* a, const DrawItem* b) { return a->distance > b->distance; });
    for (const DrawItem* item : opaque) Draw(*item, viewProjection, cameraPosition, lights);
    for (const DrawItem* item : transparent) Draw(*item, viewProjection, cameraPosition, lights);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

RenderTexture* RenderPipeline::GetTemporary(int width, int height, bool depth, RenderTextureFormat format) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    for (auto& rt : _temporaries) {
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
    glBindTexture(GL_TEXTURE_2D, rt->_color);
    if (format == RenderTextureFormat::Half && _halfTargets) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, width, height, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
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
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    rt->_inUse = true;
    _temporaries.push_back(std::move(rt));
    return _temporaries.back().get();
}

void RenderPipeline::ReleaseTemporary(RenderTexture* texture) {
    if (texture) texture->_inUse = false;
}

void RenderPipeline::SetBlitTexture(std::string_view name, RenderTexture* texture) {
    if (texture) _blitTextures[std::string(name)] = texture->_color;
    else if (auto it = _blitTextures.find(name); it != _blitTextures.end()) _blitTextures.erase(it);
}

void RenderPipeline::Blit(RenderTexture& source, RenderTexture* destination, Material& material, int pass) {
    Program* program = GetProgram(material.shader, material.keywords, pass);
    if (!program) return;
    BindTarget(destination, _screenWidth, _screenHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    ApplyBlend(program->source->BlendOfPass(pass));
    glDepthMask(GL_FALSE);
    glUseProgram(program->id);
    ApplyMaterial(*program, *program->source, &material, source._color);
    glUniform4f(program->Loc("_MainTex_TexelSize"), 1.0f / float(source._width), 1.0f / float(source._height),
                float(source._width), float(source._height));
    glBindVertexArray(_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    _stats.drawCalls += 1;
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

void RenderPipeline::Blit(RenderTexture& source, RenderTexture* destination) {
    static Material copy = [] {
        Material m;
        m.shader = "blit";
        return m;
    }();
    Blit(source, destination, copy, 0);
}

void RenderPipeline::DrawScreenMesh(const Mesh& mesh, Material& material, const Mat4& model, int width, int height) {
    const ShaderSource* source = GetSource(material.shader);
    if (!source) return;
    DrawItem item;
    item.mesh = &mesh;
    item.model = model;
    item.material = &material;
    item.shader = material.shader;
    item.source = source;
    const Mat4 projection = glm::ortho(0.0f, float(width), 0.0f, float(height), -100.0f, 100.0f);
    FrameLights lights;
    lights.ambient = Vec3(1.0f);
    glFrontFace(GL_CCW);
    for (const SubMesh& s : mesh.submeshes) {
        item.submesh = s;
        Draw(item, projection, Vec3(0.0f), lights);
    }
    glFrontFace(GL_CW);
}

void RenderPipeline::DrawInterface(const UiMesh& mesh, int width, int height) {
    if (mesh.vertices().empty() || width <= 0 || height <= 0) return;
    Program* program = GetProgram("ui", {}, 0);
    if (!program) return;
    if (!_uiVao) {
        glGenVertexArrays(1, &_uiVao);
        glGenBuffers(1, &_uiVbo);
        glBindVertexArray(_uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, _uiVbo);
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
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // The window's alpha gathers coverage rather than being multiplied down.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program->id);
    glUniform2f(program->Loc("_Viewport"), float(width), float(height));
    const GLint scale = program->Loc("_CanvasScale"), flip = program->Loc("_FlipV"), tex = program->Loc("_MainTex");
    glUniform1i(tex, 0);
    glBindVertexArray(_uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, _uiVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices().size() * sizeof(UiVertex)), mesh.vertices().data(),
                 GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (const UiMesh::Batch& batch : mesh.batches()) {
        unsigned texture = 0;
        bool flipV = false;
        switch (batch.texture.kind) {
            case UiTexture::Kind::White: texture = GetTexture("white"); break;
            case UiTexture::Kind::Font: texture = GetFontTexture(*batch.texture.font); break;
            case UiTexture::Kind::Sprite:
                texture = GetTexture(batch.texture.spritePath);
                flipV = true;  // picture files load bottom row first, the interface counts from the top
                break;
        }
        glBindTexture(GL_TEXTURE_2D, texture);
        glUniform1f(scale, batch.scaleFactor);
        glUniform1f(flip, flipV ? 1.0f : 0.0f);
        glDrawArrays(GL_TRIANGLES, GLint(batch.firstVertex), GLsizei(batch.vertexCount));
        _stats.drawCalls += 1;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

std::vector<uint8_t> RenderPipeline::ReadPixels(int width, int height) const {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run from the bottom.
    const size_t row = size_t(width) * 4;
    for (int y = 0; y < height / 2; ++y) {
        std::swap_ranges(pixels.begin() + long(size_t(y) * row), pixels.begin() + long(size_t(y + 1) * row),
                         pixels.begin() + long(size_t(height - 1 - y) * row));
    }
    return pixels;
}

void RenderPipeline::CollectGarbage() {
    for (auto& rt : _temporaries) {
        if (rt->_inUse) {
            if (std::find(_reported.begin(), _reported.end(), "temporary") == _reported.end()) {
                _reported.push_back("temporary");
                Log::Warning("A temporary render target was kept past the end of its frame; it is released now");
            }
            rt->_inUse = false;
        }
        ++rt->_idleFrames;
    }
    std::erase_if(_temporaries, [](const std::unique_ptr<RenderTexture>& rt) {
        if (rt->_idleFrames < 4) return false;
        glDeleteFramebuffers(1, &rt->_framebuffer);
        glDeleteTextures(1, &rt->_color);
        glDeleteRenderbuffers(1, &rt->_depth);
        return true;
    });
    std::erase_if(_meshes, [this](const auto& entry) { return _frame - entry.second->lastUsed > kMeshIdleFrames; });
    _blitTextures.clear();
}

bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba) {
    if (rgba.size() < size_t(width) * size_t(height) * 4) return false;
    return stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace engine
