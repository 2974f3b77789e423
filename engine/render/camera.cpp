/*
 * Converts between world, viewport and screen points, and turns viewport or screen points into
 * rays. The matrices come from the node's current pose and the camera's fields on each call; the
 * screen variants only scale the viewport ones by the Screen size.
 */
#include "engine/render/camera.h"

#include "engine/app/screen.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Camera);

Mat4 EyeViewMatrix(const Vec3& position, const Quat& rotation) {
    const Mat4 world = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
    // The flip comes after the inverse, so a point 5 units ahead of the eye gets view z -5.
    return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

Mat4 Camera::ViewMatrix() const { return EyeViewMatrix(node().position(), node().rotation()); }

Mat4 Camera::ProjectionMatrix() const {
    return glm::perspective(glm::radians(fieldOfView), _aspect, nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    const Vec4 view = ViewMatrix() * Vec4(world, 1.0f);
    const Vec4 clip = ProjectionMatrix() * view;
    // A point in the camera's own plane would divide by almost 0, so it reports the viewport's
    // centre.
    if (std::abs(clip.w) < 1e-6f) return {0.5f, 0.5f, -view.z};
    const Vec3 ndc = Vec3(clip) / clip.w;
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, -view.z};
}

Ray Camera::ViewportPointToRay(const Vec2& viewport) const {
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const Vec2 ndc = viewport * 2.0f - Vec2(1.0f);
    // A point on the plane one unit ahead in node axes, hence no z flip: at 60 degrees, viewport
    // (0.5, 1) gives (0, 0.577, 1).
    const Vec3 local(ndc.x * tanHalf * _aspect, ndc.y * tanHalf, 1.0f);
    const Quat r = node().rotation();
    return {node().position(), glm::normalize(r * local)};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Vec3 v = WorldToViewportPoint(world);
    return {v.x * float(Screen::width), v.y * float(Screen::height), v.z};
}

Ray Camera::ScreenPointToRay(const Vec2& pixels) const {
    return ViewportPointToRay(pixels / Vec2(float(Screen::width), float(Screen::height)));
}

Camera* Camera::Main(const Scene& scene) {
    Camera* first = nullptr;
    for (Component* c : scene.components()) {
        auto* camera = dynamic_cast<Camera*>(c);
        if (!camera || !camera->isActiveAndEnabled()) continue;
        // A tagged camera ends the search at once; an untagged one must wait for the whole list.
        if (camera->node().CompareTag("MainCamera")) return camera;
        if (!first) first = camera;
    }
    return first;
}

}  // namespace engine
