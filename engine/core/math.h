#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Linear colour with alpha, 0 to 1 per channel.
struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    friend bool operator==(const Color&, const Color&) = default;
    Vec4 ToVec4() const { return {r, g, b, a}; }
};

// The world's axes: y up, z forward.
inline const Vec3 kWorldUp(0.0f, 1.0f, 0.0f);
inline const Vec3 kWorldForward(0.0f, 0.0f, 1.0f);

inline Quat QuatFromEulerDegrees(const Vec3& degrees) { return Quat(glm::radians(degrees)); }
inline Vec3 EulerDegrees(const Quat& q) { return glm::degrees(glm::eulerAngles(q)); }

}  // namespace engine
