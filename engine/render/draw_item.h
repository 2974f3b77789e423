#pragma once
#include <string_view>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace engine {

struct GpuProgram;
class Material;
class Renderer;
class ShaderSource;

// One submesh of a renderer as the pipeline draws it this frame.
struct DrawItem {
    Renderer* renderer = nullptr;
    const Mesh* mesh = nullptr;
    Mat4 model{1.0f};
    SubMesh submesh;
    Material* material = nullptr;
    std::string_view shader;
    const ShaderSource* source = nullptr;
    GpuProgram* program = nullptr;  // the variant of the material's keywords, pass 0
    unsigned mainTexture = 0;  // the font atlas of a text
    float distance = 0.0f;
    Bounds worldBounds;
};

// The lights of a frame as the scene shaders see them.
struct FrameLights {
    static constexpr int kMaxPointLights = 8;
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

}  // namespace engine
