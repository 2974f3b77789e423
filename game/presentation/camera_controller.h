#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"
#include "game/flow/events/event.h"
#include "game/flow/stage_config.h"
#include "game/presentation/camera_config.h"

namespace engine {
class Camera;
class Canvas;
class KeyValueStore;
}

namespace wirecity {

class DistrictConfig;
class FloorConfig;
class NeonController;
class SegmentView;

// Drives the gameplay camera towards the framing the game is in: the segment being played
// (tilting a little towards the finger), the main menu after a win, then the stage's neon sign,
// swaying slowly before it. Each of position, rotation, clipping and field of view approaches
// its target at its own speed; the first segment of a stage is reached at once. The segment and
// main-menu framings are refitted every frame to the window's shape so the board stays wholly in
// view; a freshly built stage shows its first board in the menu unless the sign is on screen.
// The neon framing fits the stage's sign into the largest part of the screen the interface
// leaves free, as large as it fits there though never nearer than authored.
class CameraController final : public engine::Component {
public:
    // "MainMenu", "Segment" or "Neon", whenever a framing becomes the target.
    static inline Event<const char*> FramingChosen{"CameraController.FramingChosen"};

    NeonController* neonController = nullptr;  // whose sign the neon framing shows

    void Reflect(engine::FieldVisitor& v) override;

    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnDestroy() override;
    void LateUpdate(float dt) override;

    void ChangeCameraSettingsToMainMenu();
    void ChangeCameraSettingsToNeon();
    void TeleportCameraToTarget();

    const engine::Vec3& targetPosition() const { return _targetPosition; }
    const engine::Quat& targetRotation() const { return _targetRotation; }
    float targetFOV() const { return _targetFOV; }
    bool useGameplayRotations() const { return _useGameplayRotations; }
    bool neonDisplayScheduled() const { return _neonDisplayScheduled; }
    bool useNeonAnimation() const { return _useNeonAnimation; }
    engine::Camera* camera() const { return _camera; }

    // The vertical field of view that shows on a screen of aspect what fov shows on the upright
    // reference screen: narrower screens widen it so nothing at the sides is cut.
    static float FitFieldOfView(float fov, float aspect);
    // Where the neon framing stands before its sway: the sign fitted into the free screen.
    const engine::Vec3& neonEye() const { return _neonEye; }

private:
    void OnStageSpawned(int stageId, StageConfig* config);
    void OnSegmentsSpawned(const std::vector<SegmentView*>& segments);
    void OnSegmentStarted(SegmentView* segment, int segmentIndex);
    void OnSegmentFinished(SegmentView* segment, int segmentId);
    void OnStageFinished(int stageId, bool success);
    void OnLoadingStarted();
    void OnCityShown(DistrictConfig* district);
    void OnCityHidden(DistrictConfig* district);
    void ChooseFraming(const CameraFraming& framing, const engine::Vec3& origin, const char* name, bool fitToBoard);
    engine::Vec3 FittedPosition() const;
    void FitNeonEye();
    void CalculateGameplayRotation();
    void CalculateNeonAnimation(float dt);
    bool IsNeonCameraDebug() const;

    FloorConfig* _floorConfig = nullptr;
    CameraConfig* _config = nullptr;
    engine::KeyValueStore* _store = nullptr;
    engine::Camera* _camera = nullptr;
    engine::Node* _cameraTransform = nullptr;
    engine::Vec3 _targetPosition{0.0f};
    engine::Quat _targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Vec2 _targetClipping{0.0f};
    float _targetFOV = 0.0f;
    float _currentMoveSpeed = 0.0f;
    float _currentRotateSpeed = 0.0f;
    float _currentClippingChangeSpeed = 0.0f;
    float _currentFOVChangeSpeed = 0.0f;
    bool _useGameplayRotations = false;
    bool _useNeonAnimation = false;
    bool _neonDisplayScheduled = false;
    float _neonDisplayTimer = 0.0f;
    float _neonAnimationTimer = 0.0f;
    // The board the segment and main-menu framings keep in view, and the unfitted eye and rotation.
    std::vector<engine::Vec3> _boardPoints;
    engine::Vec3 _framingEye{0.0f};
    engine::Quat _framingRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool _fitToBoard = false;
    bool _showingSign = false;
    // The neon framing's eye, and what it was fitted to, so it is refitted only when those change.
    engine::Vec3 _neonEye{0.0f};
    std::vector<ViewRect> _neonCover;
    float _neonAspect = 0.0f;
    engine::Bounds _neonGlass;
    engine::Canvas* _canvas = nullptr;
};

}  // namespace wirecity
