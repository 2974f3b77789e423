#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/draw_item.h"
#include "engine/render/frame_capture.h"
#include "engine/render/frame_uniforms.h"
#include "engine/render/gl_state.h"
#include "engine/render/instanced_draw.h"
#include "engine/render/interface_pass.h"
#include "engine/render/mesh_cache.h"
#include "engine/render/render_stats.h"
#include "engine/render/render_target_pool.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader_cache.h"
#include "engine/render/shadow_map.h"
#include "engine/render/texture_cache.h"

namespace engine {

class Camera;
class Material;
class Mesh;
class Scene;
class UiMesh;

// Draws a scene with OpenGL 3.3 core: a shadow map for the directional light, opaque then
// transparent renderers for every camera, the cameras' image effects, then the interface's
// canvases. The pipeline orders the frame; its parts keep the GL objects: the shader cache,
// the mesh cache, the texture cache, the render-target pool, the shadow map and the
// interface pass, all reaching GL's repeated state through one GlState that counts the calls.
// Needs a current GL context for its whole life; shaders, meshes and textures are made on
// first use from what the scene's components hold, so the components never touch GL.
class RenderPipeline {
public:
    explicit RenderPipeline(std::filesystem::path contentFolder);
    ~RenderPipeline();
    RenderPipeline(const RenderPipeline&) = delete;
    RenderPipeline& operator=(const RenderPipeline&) = delete;

    // Draws one frame of the scene into the window's framebuffer of width x height pixels:
    // the cameras by depth, then the canvases.
    void Render(Scene& scene, int width, int height);
    // Draws interface triangles in the bound framebuffer of width x height pixels with the
    // "ui" shader.
    void DrawInterface(const UiMesh& mesh, int width, int height);

    // Temporary targets live within a frame: take one, draw, give it back. A camera with image
    // effects draws into a Half one, so its effects see light beyond 1.
    RenderTexture* GetTemporary(int width, int height, bool depth = false,
                                RenderTextureFormat format = RenderTextureFormat::Default);
    void ReleaseTemporary(RenderTexture* texture);
    // Draws source over the whole of destination (nullptr: the screen) with one pass of the
    // material's shader, blended as that pass says; the shader samples source as "_MainTex".
    void Blit(RenderTexture& source, RenderTexture* destination, Material& material, int pass = 0);
    // Copies source onto destination unchanged.
    void Blit(RenderTexture& source, RenderTexture* destination);
    // Binds a render texture to a sampler of the next Blit, beside "_MainTex" ("_SourceTex").
    void SetBlitTexture(std::string_view name, RenderTexture* texture);

    // Draws a mesh in screen pixels (origin bottom left) with a material and an optional
    // single-channel or RGBA texture given as pixels; for the interface.
    void DrawScreenMesh(const Mesh& mesh, Material& material, const Mat4& model, int width, int height);

    // The frame just drawn, RGBA rows from the top.
    std::vector<uint8_t> ReadPixels(int width, int height) const { return ReadFramebuffer(width, height); }

    // Compiles every shader of the content folder with every keyword variant and pass; the
    // variants that fail. Under OpenGL ES 3 the shaders get the ES prelude.
    std::vector<std::string> CompileAllShaders() { return _shaders.CompileAll(); }

    // What the frame just drawn asked of the driver.
    const RenderStats& stats() const { return _gl.stats(); }

    static constexpr int kMaxPointLights = FrameLights::kMaxPointLights;
    static constexpr int kShadowMapSize = ShadowMap::kSize;

private:
    std::vector<DrawItem> CollectItems(Scene& scene, Camera& camera, bool shadowPass);
    void DrawScene(Scene& scene, Camera& camera, const FrameLights& lights);
    void Draw(const DrawItem& item, const FrameLights& lights);
    // Draws compatible items of one mesh in one call (see Instancing::Group).
    void DrawInstanced(const std::vector<const DrawItem*>& run, const FrameLights& lights);
    void ApplyMaterial(GpuProgram& program, const ShaderSource& source, const Material* material, unsigned mainTextureOverride);
    void ApplyState(const ShaderSource& source);
    void BindTarget(RenderTexture* target, int screenWidth, int screenHeight);

    std::filesystem::path _content;
    GlState _gl;
    ShaderCache _shaders;
    FrameUniforms _frameUniforms;
    MeshCache _meshes;
    TextureCache _textures;
    RenderTargetPool _targets;
    ShadowMap _shadowMap;
    InterfacePass _interface;
    InstanceBuffer _instances;
    std::vector<InstanceValues> _instanceValues;
    std::unique_ptr<UiMesh> _uiMesh;
    std::map<std::string, unsigned, std::less<>> _blitTextures;
    unsigned _emptyVao = 0;
    int _screenWidth = 0, _screenHeight = 0;
    float _time = 0.0f;
    uint64_t _frame = 0;
    // What the last scene draw left bound, so draws of one material in a row skip it.
    const GpuProgram* _lastProgram = nullptr;
    const Material* _lastMaterial = nullptr;
    unsigned _lastMainTexture = 0;
};

}  // namespace engine
