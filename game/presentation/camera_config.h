#pragma once
#include "engine/core/math.h"
#include "engine/data/asset.h"
#include "engine/data/field_visitor.h"
#include "engine/scene/scene.h"
#include "game/presentation/board_framing.h"

namespace wirecity {

// One place the camera can be asked to go, and how fast it gets there.
struct CameraFraming {
    engine::Vec3 position{0.0f};
    engine::Vec3 rotation{0.0f};  // degrees
    float moveSpeed = 0.0f;
    float rotateSpeed = 0.0f;
    engine::Vec2 clipping{0.3f, 1000.0f};  // near, far
    float clippingChangeSpeed = 0.0f;
    float fov = 60.0f;  // vertical, degrees, for the upright reference screen
    float fovChangeSpeed = 0.0f;
};

// The three framings of the gameplay camera (main menu, a segment relative to its position, the
// neon sign), the sway in front of the sign and the tilt towards the finger. The segment and main-menu
// framings back away or slide where the window's shape would cut off part of the board, tips and
// sockets included, keeping the interface's margins clear.
class CameraConfig final : public engine::Asset {
public:
    CameraFraming mainMenu;
    CameraFraming segment;
    CameraFraming neon;
    float neonDisplayAnimationDelay = 2.0f;
    float neonDisplayPositionChange = 1.5f;
    float neonDisplayRotationChange = 5.0f;
    float neonDisplayAnimationSpeed = 0.5f;
    float maxPitch = 2.0f;
    float maxYaw = 2.0f;
    float boardPadding = 0.45f;  // metres around each socket, tip, box and source
    ViewMargins boardMargins{0.04f, 0.04f, 0.11f, 0.21f};
    float neonPadding = 0.6f;     // metres around the sign's glass that stay in view
    float neonMargin = 0.03f;     // of the view, between the sign and the interface, room for the sway
    float neonLeastSize = 0.15f;  // the narrowest free part of the view, as a fraction, the sign is put in

    void Reflect(engine::FieldVisitor& v) override {
        ReflectFraming(v, "mainMenu", mainMenu);
        ReflectFraming(v, "segment", segment);
        ReflectFraming(v, "neon", neon);
        v("neonDisplayAnimationDelay", neonDisplayAnimationDelay);
        v("neonDisplayPositionChange", neonDisplayPositionChange);
        v("neonDisplayRotationChange", neonDisplayRotationChange);
        v("neonDisplayAnimationSpeed", neonDisplayAnimationSpeed);
        v("maxPitch", maxPitch);
        v("maxYaw", maxYaw);
        v("boardPadding", boardPadding);
        v("boardMarginLeft", boardMargins.left);
        v("boardMarginRight", boardMargins.right);
        v("boardMarginBottom", boardMargins.bottom);
        v("boardMarginTop", boardMargins.top);
        v("neonPadding", neonPadding);
        v("neonMargin", neonMargin);
        v("neonLeastSize", neonLeastSize);
    }

private:
    // The authored names read flat: mainMenuPosition, segmentFOV, neonClippingChangeSpeed, ...
    static void ReflectFraming(engine::FieldVisitor& v, const std::string& prefix, CameraFraming& f) {
        v(prefix + "Position", f.position);
        v(prefix + "Rotation", f.rotation);
        v(prefix + "MoveSpeed", f.moveSpeed);
        v(prefix + "RotateSpeed", f.rotateSpeed);
        v(prefix + "Clipping", f.clipping);
        v(prefix + "ClippingChangeSpeed", f.clippingChangeSpeed);
        v(prefix + "FOV", f.fov);
        v(prefix + "FOVChangeSpeed", f.fovChangeSpeed);
    }
};

class FloorConfig;

// Registers the camera's framings; the camera also reads the floor's colours, which must exist.
class CameraInstaller final : public engine::Installer {
public:
    CameraConfig* config = nullptr;

    void Reflect(engine::FieldVisitor& v) override { v("config", config); }
    void InstallBindings(engine::Container& container) override;

    // Throws LoadError naming the file and pointer when the floor's cameraColors is empty.
    static void ValidateCameraColors(const FloorConfig& floor, engine::Resources& resources);
};

}  // namespace wirecity
