#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/render/draw_item.h"

namespace engine {

class GlState;

// What one copy of an instanced draw reads: its matrix and up to four float properties of its
// material, in the order its shader lists them with "@instanced".
struct InstanceValues {
    Mat4 model{1.0f};
    Vec4 properties{0.0f};
};

// Many renderers of one mesh and one shader, whose materials differ only in the floats their
// shader takes per copy, are drawn in one call. A shader opts in with a line
//   // @instanced _StartPoint _GlowIntensity
// and reads, where INSTANCING is defined, the copy's matrix from the common vertex stage and
// those floats from vInstanceProperties (x, y, z, w in the listed order).
namespace Instancing {
inline constexpr const char* kKeyword = "INSTANCING";
inline constexpr int kAttributeLocation = 4;  // a mat4 in 4 to 7, the properties in 8
inline constexpr size_t kMaxProperties = 4;

// Whether b may be drawn in a's call: the same program, mesh, submesh, shadow reception and
// every property the shader takes per draw.
bool Compatible(const DrawItem& a, const DrawItem& b);
InstanceValues ValuesOf(const DrawItem& item);
// The items in draw order, each instanced one gathered with the later ones it is compatible
// with, at the place of the first; the others alone.
std::vector<std::vector<const DrawItem*>> Group(const std::vector<const DrawItem*>& ordered);
}  // namespace Instancing

// The GPU buffer the copies' values travel in, fed again for each instanced draw.
// Needs a current GL context.
class InstanceBuffer {
public:
    explicit InstanceBuffer(GlState& gl) : _gl(gl) {}
    ~InstanceBuffer();
    InstanceBuffer(const InstanceBuffer&) = delete;
    InstanceBuffer& operator=(const InstanceBuffer&) = delete;

    // Sends the values and points the bound vertex array's instance attributes at them.
    void Bind(const std::vector<InstanceValues>& values);
    // Stops the bound vertex array reading them, so single draws of its mesh read nothing stale.
    void Unbind();

private:
    GlState& _gl;
    unsigned _buffer = 0;
};

}  // namespace engine
