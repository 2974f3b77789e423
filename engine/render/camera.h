#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

class Scene;

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Looks along its node's forward axis (+z) with the node's up (+y) up and right (+x) right.
class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    bool clearColor = true;  // off: draws over what earlier cameras drew, clearing depth only
    float depth = 0.0f;      // cameras draw in increasing depth

    void Reflect(FieldVisitor& v) override {
        v("fieldOfView", fieldOfView);
        v("nearClipPlane", nearClipPlane);
        v("farClipPlane", farClipPlane);
        v("backgroundColor", backgroundColor);
        v("clearColor", clearColor);
        v("depth", depth);
    }

    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;
    // Width over height of what the camera last drew into; portrait 1080 x 1920 until then.
    float aspect() const { return _aspect; }
    void SetAspect(float aspect) { _aspect = aspect; }

    // Viewport points run from (0, 0) at the bottom left to (1, 1) at the top right; z is the
    // distance in front of the camera.
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Ray ViewportPointToRay(const Vec2& viewport) const;
    // The same in window pixels (origin at the bottom left, as Input's pointer), on a screen of
    // Screen's size.
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Ray ScreenPointToRay(const Vec2& pixels) const;

    // The first enabled camera of an active node tagged "MainCamera", else the first enabled one.
    static Camera* Main(const Scene& scene);

private:
    float _aspect = 1080.0f / 1920.0f;
};

// The view matrix of a node seen as an eye: forward into the screen, right to the right.
// It mirrors z, so front faces wind clockwise on screen.
Mat4 EyeViewMatrix(const Vec3& position, const Quat& rotation);

}  // namespace engine
