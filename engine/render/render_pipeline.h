#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader_source.h"

namespace engine {

class Camera;
class Material;
class Mesh;
class Renderer;
class Font;
class Scene;
class UiMesh;

// Draws a scene with OpenGL 3.3 core: a shadow map for the directional light, opaque then
// transparent renderers for every camera, the cameras' image effects, then the interface's
// canvases. One pipeline owns every shader, mesh and texture of the GL context.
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
    std::vector<uint8_t> ReadPixels(int width, int height) const;

    // Compiles every shader of the content folder with every keyword variant and pass; the
    // variants that fail. Under OpenGL ES 3 the shaders get the ES prelude.
    std::vector<std::string> CompileAllShaders();

    struct Stats {
        int drawCalls = 0;
        int triangles = 0;
        int shadowCasters = 0;
    };
    const Stats& stats() const { return _stats; }

    static constexpr int kMaxPointLights = 8;
    static constexpr int kShadowMapSize = 2048;

private:
    struct Program;
    struct GpuMesh;
    struct Texture;
    struct DrawItem;
    struct FrameLights;

    Program* GetProgram(std::string_view shader, const std::vector<std::string>& keywords, int pass);
    const ShaderSource* GetSource(std::string_view shader);
    GpuMesh* Upload(const Mesh& mesh);
    unsigned GetTexture(std::string_view path);
    unsigned GetFontTexture(const Font& font);
    std::vector<DrawItem> CollectItems(Scene& scene, Camera& camera, bool shadowPass);
    void DrawScene(Scene& scene, Camera& camera, const FrameLights& lights);
    void RenderShadows(const std::vector<DrawItem>& items, FrameLights& lights);
    void Draw(const DrawItem& item, const Mat4& viewProjection, const Vec3& cameraPosition, const FrameLights& lights);
    void ApplyMaterial(Program& program, const ShaderSource& source, const Material* material, unsigned mainTextureOverride);
    void ApplyState(const ShaderSource& source);
    void ApplyBlend(BlendMode blend);
    void BindTarget(RenderTexture* target, int screenWidth, int screenHeight);
    void CollectGarbage();

    std::filesystem::path _content;
    bool _es = false;  // an OpenGL ES 3 context: shaders get the ES prelude
    bool _halfTargets = true;  // Half render textures can be drawn into
    std::map<std::string, std::unique_ptr<ShaderSource>, std::less<>> _sources;
    std::map<std::string, std::unique_ptr<Program>, std::less<>> _programs;
    std::map<const Mesh*, std::unique_ptr<GpuMesh>> _meshes;
    std::map<std::string, unsigned, std::less<>> _textures;
    struct FontTexture {
        unsigned texture = 0;
        uint64_t version = 0;
        int width = 0, height = 0;
    };
    std::map<const Font*, FontTexture> _fontTextures;
    std::unique_ptr<UiMesh> _uiMesh;
    unsigned _uiVao = 0, _uiVbo = 0;
    std::vector<std::unique_ptr<RenderTexture>> _temporaries;
    std::map<std::string, unsigned, std::less<>> _blitTextures;
    unsigned _emptyVao = 0;
    unsigned _shadowFramebuffer = 0, _shadowDepth = 0;
    int _screenWidth = 0, _screenHeight = 0;
    float _time = 0.0f;
    uint64_t _frame = 0;
    Stats _stats;
    std::vector<std::string> _reported;
};

// Writes RGBA pixels, rows from the top, as a PNG; false if the file cannot be written.
bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace engine
