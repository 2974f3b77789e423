/*
 * Draws a frame: it gathers lights and cameras from the scene, draws the shadow map once, draws
 * each camera's view in depth order, then puts the interface on top. For each camera, CollectItems
 * turns renderers into draw items, and DrawScene sorts them and hands them to Draw or
 * DrawInstanced. A camera with image effects is drawn into a temporary texture, which the effects
 * pass along through Blit until the last one writes to the screen. The draws share the remembered
 * program, material and main texture, so code that draws in between must reset _lastProgram.
 */
#include "engine/render/render_pipeline.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/image_effect.h"
#include "engine/render/instanced_draw.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui_mesh.h"
#include "engine/ui/ui_renderer.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// Desktop GL is taken to support these targets; on GLES either of the two extensions is enough.
// The result is passed to the target pool once, at construction.
bool HalfTargetsDrawable() {
    const bool ok = epoxy_is_desktop_gl() || epoxy_has_gl_extension("GL_EXT_color_buffer_half_float") ||
                    epoxy_has_gl_extension("GL_EXT_color_buffer_float");
    if (!ok) Log::Warning("No floating-point render targets here; effects see light clipped at 1");
    return ok;
}

}  // namespace

RenderPipeline::RenderPipeline(std::filesystem::path contentFolder)
    : _content(std::move(contentFolder)),
      _shaders(_content / "shaders", !epoxy_is_desktop_gl()),
      _frameUniforms(_gl),
      _meshes(_gl),
      _textures(_content, _gl),
      _targets(_gl, HalfTargetsDrawable()),
      _shadowMap(_gl, _shaders, _meshes, _frameUniforms),
      _interface(_gl, _shaders, _textures),
      _instances(_gl) {
    // Blit draws without vertex buffers, but core GL still needs a vertex array bound for a draw.
    // Making it here means a GL context must be current during construction.
    glGenVertexArrays(1, &_emptyVao);
}

RenderPipeline::~RenderPipeline() { glDeleteVertexArrays(1, &_emptyVao); }

void RenderPipeline::ApplyState(const ShaderSource& source) {
    _gl.Blend(source.blend);
    _gl.Cull(source.cullBack);
    _gl.DepthMask(source.zwrite);
}

// Sends the shader's declared properties, taking each value from the material if it has one and
// from the property's default otherwise. Textures take units in the order they are declared,
// starting at 0. The program must already be in use, since uniforms go to the current one.
void RenderPipeline::ApplyMaterial(GpuProgram& program, const ShaderSource& source, const Material* material,
                                   unsigned mainTextureOverride) {
    int unit = 0;
    for (const ShaderProperty& p : source.properties) {
        const GLint loc = program.Loc(p.name);
        switch (p.type) {
            case ShaderPropertyType::Float:
                if (loc >= 0) _gl.Uniform(loc, material ? material->GetFloat(p.name, p.defaultValue.x) : p.defaultValue.x);
                break;
            case ShaderPropertyType::Vector:
            case ShaderPropertyType::Color: {
                if (loc < 0) break;
                Vec4 v = p.defaultValue;
                if (material) {
                    // A colour wins over a vector stored under the same name, whichever of the two
                    // types the property declares.
                    if (auto c = material->colors.find(p.name); c != material->colors.end()) v = c->second.ToVec4();
                    else if (auto w = material->vectors.find(p.name); w != material->vectors.end()) v = w->second;
                }
                _gl.Uniform(loc, v.x, v.y, v.z, v.w);
                break;
            }
            case ShaderPropertyType::Texture: {
                const TextureSlot* slot = material ? material->GetTexture(p.name) : nullptr;
                // Textures made on first use bind on the active unit: make that this one's, so
                // the units bound before keep their textures.
                _gl.ActiveTexture(unit);
                unsigned tex = 0;
                // For a texture, the caller's override comes first, but only for _MainTex; then
                // one set through SetBlitTexture, then the material's own path, and last the
                // property's default.
                if (p.name == "_MainTex" && mainTextureOverride) tex = mainTextureOverride;
                else if (auto b = _blitTextures.find(p.name); b != _blitTextures.end()) tex = b->second;
                else tex = _textures.Get(slot && !slot->path.empty() ? std::string_view(slot->path) : std::string_view(p.defaultTexture));
                _gl.BindTexture(tex);
                if (loc >= 0) _gl.Uniform(loc, unit);
                const GLint st = program.Loc(p.name + "_ST");
                if (st >= 0) {
                    const Vec2 scale = slot ? slot->scale : Vec2(1.0f), offset = slot ? slot->offset : Vec2(0.0f);
                    // Packs scale into xy and offset into zw; without a slot this is (1, 1, 0, 0),
                    // which leaves the coordinates unchanged.
                    _gl.Uniform(st, scale.x, scale.y, offset.x, offset.y);
                }
                // The unit is taken even when the program doesn't use the sampler, so unit numbers
                // follow the property list alone.
                ++unit;
                break;
            }
        }
    }
    _gl.ActiveTexture(0);
}

// Draws one submesh into whatever target is bound. The per-object values are sent each time, while
// the material's are skipped when the previous draw left the same ones in place. An item without a
// program draws nothing.
void RenderPipeline::Draw(const DrawItem& item, const FrameLights& lights) {
    GpuProgram* program = item.program;
    if (!program) return;
    _gl.UseProgram(program->id);
    ApplyState(*item.source);
    _meshes.Bind(*item.mesh, _frame);

    _gl.UniformMatrix4(program->Loc("_ObjectToWorld"), &item.model[0][0]);
    // The inverse transpose keeps normals perpendicular under uneven scale: a model scaled by 2
    // along x scales the normal's x by 0.5.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
    _gl.UniformMatrix3(program->Loc("_NormalMatrix"), &normalMatrix[0][0]);
    const bool receives = item.renderer && item.renderer->receiveShadows && lights.shadows;
    _gl.Uniform(program->Loc("_ShadowStrength"), receives ? lights.shadowStrength : 0.0f);
    // Material textures count up from unit 0 and are bound after this, so kUnit must lie above the
    // units they use.
    _gl.ActiveTexture(ShadowMap::kUnit);
    _gl.BindTexture(_shadowMap.depthTexture());
    _gl.Uniform(program->Loc("_ShadowMap"), ShadowMap::kUnit);
    _gl.ActiveTexture(0);
    // Draws in a row of one material and program find its values and textures in place.
    if (program != _lastProgram || item.material != _lastMaterial || item.mainTexture != _lastMainTexture ||
        !item.material) {
        ApplyMaterial(*program, *item.source, item.material, item.mainTexture);
        _lastProgram = program;
        _lastMaterial = item.material;
        _lastMainTexture = item.mainTexture;
    }

    // With an index buffer bound, the pointer argument is a byte offset: firstIndex 36 becomes
    // 144.
    glDrawElements(GL_TRIANGLES, GLsizei(item.submesh.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(size_t(item.submesh.firstIndex) * sizeof(uint32_t)));
    _gl.CountDraw(int(item.submesh.indexCount / 3));
}

// Draws a run of items with one call. Mesh, submesh, material, main texture and shadow setting are
// all read from the first item, so the run must not be empty and its items must agree on these;
// what differs between them comes from Instancing::ValuesOf.
void RenderPipeline::DrawInstanced(const std::vector<const DrawItem*>& run, const FrameLights& lights) {
    const DrawItem& first = *run.front();
    // A copy, so the instancing keyword isn't added to the material itself.
    std::vector<std::string> keywords = first.material ? first.material->keywords : std::vector<std::string>{};
    keywords.emplace_back(Instancing::kKeyword);
    GpuProgram* program = _shaders.GetProgram(first.shader, keywords, 0);
    if (!program) {
        // Without an instanced variant of the shader, the items are drawn one by one with their
        // ordinary programs.
        for (const DrawItem* item : run) Draw(*item, lights);
        return;
    }
    _gl.UseProgram(program->id);
    ApplyState(*first.source);
    _meshes.Bind(*first.mesh, _frame);
    _instanceValues.clear();
    for (const DrawItem* item : run) _instanceValues.push_back(Instancing::ValuesOf(*item));
    _instances.Bind(_instanceValues);
    const bool receives = first.renderer && first.renderer->receiveShadows && lights.shadows;
    _gl.Uniform(program->Loc("_ShadowStrength"), receives ? lights.shadowStrength : 0.0f);
    _gl.ActiveTexture(ShadowMap::kUnit);
    _gl.BindTexture(_shadowMap.depthTexture());
    _gl.Uniform(program->Loc("_ShadowMap"), ShadowMap::kUnit);
    _gl.ActiveTexture(0);
    ApplyMaterial(*program, *first.source, first.material, first.mainTexture);
    _lastProgram = program;
    _lastMaterial = first.material;
    _lastMainTexture = first.mainTexture;
    glDrawElementsInstanced(GL_TRIANGLES, GLsizei(first.submesh.indexCount), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(size_t(first.submesh.firstIndex) * sizeof(uint32_t)),
                            GLsizei(run.size()));
    // Counts triangles over the whole run: 36 indices and 5 items make 60.
    _gl.CountDraw(int(first.submesh.indexCount / 3 * run.size()));
    _instances.Unbind();
}

// A null target means the screen. The screen size is used only then; a texture sets the viewport
// from its own size.
void RenderPipeline::BindTarget(RenderTexture* target, int screenWidth, int screenHeight) {
    if (target) {
        glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer());
        glViewport(0, 0, target->width(), target->height());
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, screenWidth, screenHeight);
    }
}

void RenderPipeline::Render(Scene& scene, int width, int height) {
    // Advances before any draw, because the mesh cache stamps the meshes it binds with this
    // number.
    ++_frame;
    _time = Time::time;
    _gl.BeginFrame();
    _screenWidth = width;
    _screenHeight = height;
    // A window of zero height would otherwise make the aspect ratio below divide by zero.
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
            // The range travels in w and is kept above zero.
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
    // Cameras with a lower depth draw first, so higher ones land on top; equal depths keep their
    // component order.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

    if (cameras.empty()) {
        glClearColor(0, 0, 0, 1);
        // glClear leaves depth alone while depth writes are off, so they are turned on first.
        _gl.DepthMask(true);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    bool shadowsDrawn = false;
    for (Camera* camera : cameras) {
        camera->SetAspect(float(width) / float(height));
        if (!shadowsDrawn && lights.shadows) {
            // The map is shared by the cameras; it is drawn from the first one's items.
            _shadowMap.Render(CollectItems(scene, *camera, true), lights, _frame);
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
        // Only this first texture needs a depth buffer, as the scene is drawn into it; Blit works
        // without the depth test.
        RenderTexture* source = GetTemporary(width, height, true, RenderTextureFormat::Half);
        BindTarget(source, width, height);
        DrawScene(scene, *camera, lights);
        // With two effects, the scene goes to texture A, the first effect reads A and writes B,
        // and the second reads B and writes to the screen, which is the null destination. Each
        // source is released as soon as it has been read, so this loop holds at most two at a
        // time.
        for (size_t i = 0; i < effects.size(); ++i) {
            RenderTexture* destination =
                i + 1 < effects.size() ? GetTemporary(width, height, false, RenderTextureFormat::Half) : nullptr;
            effects[i]->OnRenderImage(*this, *source, destination);
            ReleaseTemporary(source);
            source = destination;
        }
    }

    // An effect may have left another target bound, and the interface belongs on the screen.
    BindTarget(nullptr, width, height);
    if (const UiSystem* ui = scene.FindSystem<UiSystem>()) {
        if (!_uiMesh) _uiMesh = std::make_unique<UiMesh>();
        UiRenderer::BuildMesh(*ui, *_uiMesh);
        _interface.Draw(*_uiMesh, width, height);
    }
    glEnable(GL_DEPTH_TEST);
    _gl.DepthMask(true);
    _targets.EndFrame();
    // Runs after the frame's draws, so every mesh drawn in this frame already carries the current
    // stamp.
    _meshes.CollectGarbage(_frame);
    // These are bare texture ids of temporary targets, which must not carry over into the next
    // frame.
    _blitTextures.clear();
}

// Builds one item for each submesh that can be drawn, in component order. Nothing is culled by the
// view, so the first camera's list can serve the shared shadow map. Items hold pointers to meshes
// and materials and views of shader names, so they must be used before any of these change.
std::vector<DrawItem> RenderPipeline::CollectItems(Scene& scene, Camera& camera, bool shadowPass) {
    const Vec3 cameraPosition = camera.node().position();
    const Vec3 cameraForward = camera.node().forward();
    const Vec3 cameraRight = camera.node().right(), cameraUp = camera.node().up();

    std::vector<DrawItem> items;
    for (Component* c : scene.components()) {
        auto* renderer = dynamic_cast<Renderer*>(c);
        if (!renderer || !renderer->isActiveAndEnabled()) continue;
        if (auto* particles = dynamic_cast<ParticleSystem*>(renderer)) {
            if (shadowPass) continue;
            // The quads face one camera, so they are rebuilt for each view, and before DrawMesh,
            // which returns them.
            particles->BuildQuads(cameraRight, cameraUp);
        }
        const Mesh* mesh = renderer->DrawMesh();
        if (!mesh || mesh->submeshes.empty()) continue;
        unsigned mainTexture = 0;
        if (auto* text = dynamic_cast<TextMesh*>(renderer)) {
            if (shadowPass) continue;
            if (text->font) mainTexture = _textures.GetFont(*text->font);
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
            // With two materials, submesh 2 takes material 1. The check for zero also keeps count
            // - 1 from wrapping around.
            item.material = count ? renderer->DrawnMaterial(std::min(i, count - 1)) : nullptr;
            item.shader = item.material ? std::string_view(item.material->shader) : renderer->DefaultShader();
            item.source = _shaders.GetSource(item.shader);
            if (!item.source) continue;
            static const std::vector<std::string> none;
            item.program = _shaders.GetProgram(item.shader, item.material ? item.material->keywords : none, 0);
            if (!item.program) continue;
            item.mainTexture = mainTexture;
            item.worldBounds = worldBounds;
            // Depth along the view direction to the centre of the bounds, not straight-line
            // distance; DrawScene sorts transparent items by it.
            item.distance = glm::dot(worldBounds.center() - cameraPosition, cameraForward);
            items.push_back(item);
        }
    }
    return items;
}

// Draws one camera's view into the target already bound: opaque items first, grouped to save state
// changes and instanced where possible, then transparent ones from back to front.
void RenderPipeline::DrawScene(Scene& scene, Camera& camera, const FrameLights& lights) {
    const std::vector<DrawItem> items = CollectItems(scene, camera, false);
    const Vec3 cameraPosition = camera.node().position();
    const Color bg = camera.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    _gl.DepthMask(true);
    // Depth is cleared either way. Without clearColor the colours already in the target stay, so
    // this camera draws over them.
    glClear(camera.clearColor ? (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT) : GL_DEPTH_BUFFER_BIT);

    const Mat4 viewProjection = camera.ProjectionMatrix() * camera.ViewMatrix();
    _frameUniforms.Set(FrameBlock::Of(viewProjection, cameraPosition, _time, lights));
    // Opaque draws go by shader, then program, then material (in the order first met), so
    // each program is bound once and each material's values are sent once.
    struct Sorted {
        const DrawItem* item;
        int materialOrder;
    };
    std::vector<Sorted> opaque;
    std::vector<const DrawItem*> transparent;
    std::map<const Material*, int> materialOrder;
    for (const DrawItem& item : items) {
        if (item.source->queue != RenderQueue::Opaque) {
            // Pointers into items stay valid because the list doesn't change after this.
            transparent.push_back(&item);
            continue;
        }
        // emplace keeps an existing entry, so materials met as A, B, A get 0, 1, 0. Unlike sorting
        // by address, this gives the same order from run to run.
        const int order = materialOrder.emplace(item.material, int(materialOrder.size())).first->second;
        opaque.push_back({&item, order});
    }
    std::stable_sort(opaque.begin(), opaque.end(), [](const Sorted& a, const Sorted& b) {
        if (a.item->shader != b.item->shader) return a.item->shader < b.item->shader;
        if (a.item->program != b.item->program) return a.item->program->order < b.item->program->order;
        return a.materialOrder < b.materialOrder;
    });
    // Blending needs what lies behind to be drawn already, so the farthest goes first. These items
    // aren't grouped into instanced runs, which would break that order.
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const DrawItem* a, const DrawItem* b) { return a->distance > b->distance; });
    // Forces the first draw to send its material's values, since they or the bound textures may
    // have changed since the last scene.
    _lastProgram = nullptr;
    std::vector<const DrawItem*> ordered;
    ordered.reserve(opaque.size());
    for (const Sorted& s : opaque) ordered.push_back(s.item);
    for (const std::vector<const DrawItem*>& run : Instancing::Group(ordered)) {
        if (run.size() > 1) DrawInstanced(run, lights);
        else Draw(*run.front(), lights);
    }
    for (const DrawItem* item : transparent) Draw(*item, lights);
    _lastProgram = nullptr;
    _gl.DepthMask(true);
    _gl.Blend(BlendMode::Off);
}

RenderTexture* RenderPipeline::GetTemporary(int width, int height, bool depth, RenderTextureFormat format) {
    return _targets.Get(width, height, depth, format);
}

void RenderPipeline::ReleaseTemporary(RenderTexture* texture) { _targets.Release(texture); }

// While set, the texture replaces the one a material would supply for a property of this name, in
// scene draws as well as blits. Passing null removes it. Only the GL id is kept, so the texture
// must not be released while it is still in use here.
void RenderPipeline::SetBlitTexture(std::string_view name, RenderTexture* texture) {
    if (texture) _blitTextures[std::string(name)] = texture->colorTexture();
    else if (auto it = _blitTextures.find(name); it != _blitTextures.end()) _blitTextures.erase(it);
}

// Runs one pass of a material over the whole destination, with the source as _MainTex; a null
// destination is the screen. If the pass has no program, nothing is drawn and the destination
// keeps its contents.
void RenderPipeline::Blit(RenderTexture& source, RenderTexture* destination, Material& material, int pass) {
    GpuProgram* program = _shaders.GetProgram(material.shader, material.keywords, pass);
    if (!program) return;
    // This pass overwrites uniforms and texture units, so the next Draw can't rely on what the
    // last one left.
    _lastProgram = nullptr;
    BindTarget(destination, _screenWidth, _screenHeight);
    glDisable(GL_DEPTH_TEST);
    _gl.Cull(false);
    _gl.Blend(program->source->BlendOfPass(pass));
    _gl.DepthMask(false);
    _gl.UseProgram(program->id);
    ApplyMaterial(*program, *program->source, &material, source.colorTexture());
    // For a 1920 by 1080 source this is (1/1920, 1/1080, 1920, 1080), so a shader can step by
    // whole texels.
    _gl.Uniform(program->Loc("_MainTex_TexelSize"), 1.0f / float(source.width()), 1.0f / float(source.height()),
                float(source.width()), float(source.height()));
    glBindVertexArray(_emptyVao);
    // No attributes are supplied, so the vertex shader has to place the three corners from the
    // vertex index.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    _gl.CountDraw(1);
    _gl.Blend(BlendMode::Off);
    glEnable(GL_DEPTH_TEST);
    _gl.DepthMask(true);
}

void RenderPipeline::Blit(RenderTexture& source, RenderTexture* destination) {
    // Built on the first call and shared by later ones.
    static Material copy = [] {
        Material m;
        m.shader = "blit";
        return m;
    }();
    Blit(source, destination, copy, 0);
}

// Draws a mesh in pixel coordinates, with (0, 0) at the lower left and (width, height) at the
// upper right, under plain white ambient light. It binds no target and sets no viewport, so the
// caller must have done both.
void RenderPipeline::DrawScreenMesh(const Mesh& mesh, Material& material, const Mat4& model, int width, int height) {
    const ShaderSource* source = _shaders.GetSource(material.shader);
    if (!source) return;
    DrawItem item;
    item.mesh = &mesh;
    item.model = model;
    item.material = &material;
    item.shader = material.shader;
    item.source = source;
    item.program = _shaders.GetProgram(material.shader, material.keywords, 0);
    // The model matrix must keep the mesh within 100 units of z = 0, or it is clipped.
    const Mat4 projection = glm::ortho(0.0f, float(width), 0.0f, float(height), -100.0f, 100.0f);
    FrameLights lights;
    lights.ambient = Vec3(1.0f);
    _gl.Forget();
    _frameUniforms.Set(FrameBlock::Of(projection, Vec3(0.0f), _time, lights));
    _lastProgram = nullptr;
    // This projection is used without a camera's mirrored view, so front faces wind the other way
    // here. The winding Render uses is put back afterwards.
    glFrontFace(GL_CCW);
    for (const SubMesh& s : mesh.submeshes) {
        item.submesh = s;
        Draw(item, lights);
    }
    glFrontFace(GL_CW);
    _lastProgram = nullptr;
}

// Draws an interface mesh supplied by the caller, outside the scene's own UiSystem, into whatever
// target is bound.
void RenderPipeline::DrawInterface(const UiMesh& mesh, int width, int height) {
    _gl.Forget();
    _interface.Draw(mesh, width, height);
}

}  // namespace engine
