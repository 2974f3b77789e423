/*
 * Keeps a set of camera targets (eye, rotation, clipping, field of view) that event handlers
 * choose and LateUpdate eases towards. Stage and segment events gather the board's points and pick
 * a framing; a win leads to the main-menu framing, then after a countdown to the neon sign and its
 * sway. Flags for board fitting, sign, tilt, countdown and sway decide what LateUpdate recomputes
 * before it eases. Points must be gathered before a board framing is chosen, because the fit reads
 * them at once.
 */
#include "game/presentation/camera_controller.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/app/screen.h"
#include "engine/data/load_error.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/type_registry.h"
#include "engine/storage/key_value_store.h"
#include "engine/ui/canvas.h"
#include "game/cities/cities_controller.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_controller.h"
#include "game/flow/stages_controller.h"
#include "game/neons/neon_controller.h"
#include "game/neons/neon_tubes.h"
#include "game/neons/neon_view.h"
#include "game/neons/neons_config.h"
#include "game/presentation/board_framing.h"
#include "game/presentation/floor_controller.h"
#include "game/presentation/interface_cover.h"

namespace wirecity {

ENGINE_REGISTER_ASSET(CameraConfig);
ENGINE_REGISTER_COMPONENT(CameraInstaller);
ENGINE_REGISTER_COMPONENT(CameraController);

namespace {
constexpr float kReferenceAspect = 1080.0f / 1920.0f;
}

void CameraInstaller::InstallBindings(engine::Container& container) {
    if (!config) throw engine::LoadError(node().Path(), "/CameraInstaller/config", "a CameraConfig");
    if (const FloorConfig* floor = container.Resolve<FloorConfig>()) ValidateCameraColors(*floor, scene().resources());
    container.Register(*config);
}

void CameraInstaller::ValidateCameraColors(const FloorConfig& floor, engine::Resources& resources) {
    if (floor.cameraColors.empty()) {
        throw engine::LoadError(resources.DisplayName(floor.resourcePath()), "/cameraColors", "at least one camera colour");
    }
}

float CameraController::FitFieldOfView(float fov, float aspect) {
    if (aspect <= 0.0f || aspect >= kReferenceAspect) return fov;
    const float halfTan = std::tan(glm::radians(fov) * 0.5f) * kReferenceAspect / aspect;
    return glm::degrees(2.0f * std::atan(halfTan));
}

void CameraController::Reflect(engine::FieldVisitor& v) { v("neonController", neonController); }

void CameraController::Inject(engine::Container& container) {
    _floorConfig = container.Resolve<FloorConfig>();
    _config = container.Resolve<CameraConfig>();
    _store = container.Resolve<engine::KeyValueStore>();
}

void CameraController::Awake() {
    _camera = GetComponentInChildren<engine::Camera>(true);
    // Set together with _camera, so a non-null _cameraTransform vouches for both;
    // TeleportCameraToTarget and LateUpdate test just the transform and then use the camera too.
    _cameraTransform = _camera ? &_camera->node() : nullptr;
    StagesController::RequestStageSpawn.Subscribe<&CameraController::OnStageSpawned>(this);
    SegmentsController::SegmentsSpawned.Subscribe<&CameraController::OnSegmentsSpawned>(this);
    SegmentsController::SegmentStarted.Subscribe<&CameraController::OnSegmentStarted>(this);
    SegmentsController::SegmentFinished.Subscribe<&CameraController::OnSegmentFinished>(this);
    StagesController::StageFinished.Subscribe<&CameraController::OnStageFinished>(this);
    StagesController::LoadingMenuStarted.Subscribe<&CameraController::OnLoadingStarted>(this);
    CitiesController::DistrictShown.Subscribe<&CameraController::OnCityShown>(this);
    CitiesController::DistrictHidden.Subscribe<&CameraController::OnCityHidden>(this);
}

// Must mirror Awake: each handler is bound to this object, and one left subscribed would be called
// on a destroyed component.
void CameraController::OnDestroy() {
    StagesController::RequestStageSpawn.Unsubscribe<&CameraController::OnStageSpawned>(this);
    SegmentsController::SegmentsSpawned.Unsubscribe<&CameraController::OnSegmentsSpawned>(this);
    SegmentsController::SegmentStarted.Unsubscribe<&CameraController::OnSegmentStarted>(this);
    SegmentsController::SegmentFinished.Unsubscribe<&CameraController::OnSegmentFinished>(this);
    StagesController::StageFinished.Unsubscribe<&CameraController::OnStageFinished>(this);
    StagesController::LoadingMenuStarted.Unsubscribe<&CameraController::OnLoadingStarted>(this);
    CitiesController::DistrictShown.Unsubscribe<&CameraController::OnCityShown>(this);
    CitiesController::DistrictHidden.Unsubscribe<&CameraController::OnCityHidden>(this);
}

// The city has its own camera; the board's stays off while the city has the screen.
void CameraController::OnCityShown(DistrictConfig*) {
    if (_camera) _camera->SetEnabled(false);
}

void CameraController::OnCityHidden(DistrictConfig*) {
    if (_camera) _camera->SetEnabled(true);
}

bool CameraController::IsNeonCameraDebug() const { return _store && _store->HasKey(kNeonCameraKey); }

// Sets the eye, rotation, fit flag and field of view before calling FittedPosition, which reads
// them. The camera does not move here: LateUpdate eases it or TeleportCameraToTarget jumps.
// FramingChosen comes last, so a listener finds the targets and speeds already replaced.
void CameraController::ChooseFraming(const CameraFraming& framing, const engine::Vec3& origin, const char* name,
                                     bool fitToBoard) {
    _framingEye = origin + framing.position;
    _framingRotation = engine::QuatFromEulerDegrees(framing.rotation);
    _fitToBoard = fitToBoard;
    _showingSign = !fitToBoard;
    _targetRotation = _framingRotation;
    _targetClipping = framing.clipping;
    _targetFOV = framing.fov;
    _targetPosition = FittedPosition();
    _currentMoveSpeed = framing.moveSpeed;
    _currentRotateSpeed = framing.rotateSpeed;
    _currentFOVChangeSpeed = framing.fovChangeSpeed;
    _currentClippingChangeSpeed = framing.clippingChangeSpeed;
    FramingChosen.Raise(name);
}

// The eye of the framing, backed away or slid just enough that the board fits the window as it is
// now, seen through the field of view the camera heads for.
engine::Vec3 CameraController::FittedPosition() const {
    if (!_fitToBoard || !_camera || !_config) return _framingEye;
    const float aspect = _camera->aspect();
    return FitEyeToPoints(_boardPoints, _framingRotation, FitFieldOfView(_targetFOV, aspect), aspect,
                          _config->boardMargins, _framingEye);
}

void CameraController::ChangeCameraSettingsToMainMenu() {
    if (_config) ChooseFraming(_config->mainMenu, engine::Vec3(0.0f), "MainMenu", true);
}

void CameraController::ChangeCameraSettingsToNeon() {
    if (!_config) return;
    ChooseFraming(_config->neon, engine::Vec3(0.0f), "Neon", false);
    // Emptying the cover and zeroing the aspect marks the stored fit as stale, so FitNeonEye works
    // the eye out afresh.
    _neonCover.clear();
    _neonAspect = 0.0f;
    FitNeonEye();
    _targetPosition = _neonEye;
}

// The sign's glass, padded, placed in the free part of the screen that shows it largest, with room
// at the sides for the sway. With no sign, or no room left by the interface, the authored framing stands.
void CameraController::FitNeonEye() {
    if (!_canvas) {
        for (engine::Component* c : scene().components()) {
            if ((_canvas = dynamic_cast<engine::Canvas*>(c))) break;
        }
    }
    std::vector<ViewRect> cover = _canvas ? InterfaceCover(*_canvas) : std::vector<ViewRect>{};
    const float aspect = _camera ? _camera->aspect() : 0.0f;
    engine::Bounds glass;
    if (NeonView* sign = neonController ? neonController->spawnedNeon() : nullptr) {
        for (NeonTubes* tubes : sign->node().GetComponentsInChildren<NeonTubes>()) {
            const engine::Bounds b = tubes->mesh().bounds();
            if (!b.empty) glass.Encapsulate(b.Transformed(tubes->node().localToWorld()));
        }
    }
    // LateUpdate calls this every frame while the sign shows, so an unchanged aspect, glass and
    // cover keep the previous eye. The glass is compared in world space, so a sign that moves is
    // fitted again.
    const bool sameGlass = glass.empty == _neonGlass.empty && glass.min == _neonGlass.min && glass.max == _neonGlass.max;
    if (_neonAspect == aspect && sameGlass && cover == _neonCover) return;
    _neonCover = std::move(cover);
    _neonAspect = aspect;
    _neonGlass = glass;
    // The authored eye goes in first, so the returns for no glass, no camera or no free area leave
    // it standing.
    _neonEye = _config->neon.position;
    if (glass.empty || !_camera) return;
    const engine::Vec3 pad(_config->neonPadding);
    std::vector<engine::Vec3> corners;
    for (int corner = 0; corner < 8; ++corner) {
        corners.push_back({corner & 1 ? glass.max.x + pad.x : glass.min.x - pad.x,
                           corner & 2 ? glass.max.y + pad.y : glass.min.y - pad.y,
                           corner & 4 ? glass.max.z : glass.min.z});
    }
    const engine::Quat rotation = engine::QuatFromEulerDegrees(_config->neon.rotation);
    const engine::Vec3 forward = rotation * engine::Vec3(0.0f, 0.0f, 1.0f);
    const float fov = FitFieldOfView(_config->neon.fov, aspect);
    const float tanH = std::tan(glm::radians(fov) * 0.5f) * aspect;
    // The sway moves the eye sideways and turns it; at the sign's depth what is left over shifts
    // the sign across the view, more the farther the eye stands. Fitted twice: the second time
    // with the shift the first fit's depth gives.
    float sway = 0.0f;
    for (int pass = 0; pass < 2; ++pass) {
        std::optional<CentredEye> best;
        for (ViewMargins area : FreeViewAreas(_neonCover, _config->neonLeastSize)) {
            area.left += _config->neonMargin + sway;
            area.right += _config->neonMargin + sway;
            area.bottom += _config->neonMargin;
            area.top += _config->neonMargin;
            const CentredEye fit = CentreEyeOnPoints(corners, rotation, fov, aspect, area, _config->neon.position);
            // The eyes cannot be compared, as they are held no nearer than the authored one: asks
            // of -3 and -1 end equally far back, yet -3 has more room and wins. Ties keep the
            // earlier area.
            if (!best || fit.distance < best->distance) best = fit;
        }
        if (!best) return;
        _neonEye = best->eye;
        const float depth = glm::dot(glass.center() - _neonEye, forward);
        if (depth <= 0.0f || tanH <= 0.0f) return;
        // The sideways move and the turn counteract each other, so their difference counts, as a
        // share of the view's width. A move of 1.5, a turn of 5 degrees and depth 10 give 0.15 -
        // 0.0875 = 0.0625; at 60 degrees and aspect 0.5625, tanH is 0.325 and each side gets
        // 0.0625 / 0.65, about 0.096.
        const float slope = std::abs(_config->neonDisplayPositionChange / depth -
                                     std::tan(glm::radians(_config->neonDisplayRotationChange)));
        sway = slope / (2.0f * tanH);
    }
}

void CameraController::TeleportCameraToTarget() {
    if (!_cameraTransform) return;
    _cameraTransform->SetPositionAndRotation(_targetPosition, _targetRotation);
    _camera->nearClipPlane = _targetClipping.x;
    _camera->farClipPlane = _targetClipping.y;
    _camera->fieldOfView = FitFieldOfView(_targetFOV, _camera->aspect());
}

void CameraController::OnStageSpawned(int stageId, StageConfig*) {
    if (!_camera || !_floorConfig || _floorConfig->cameraColors.empty()) return;
    const int count = int(_floorConfig->cameraColors.size());
    // The second modulo keeps the index in range for negative ids: with 3 colours, stage 7 gives 1
    // and stage -1 gives (-1 + 3) % 3 = 2.
    _camera->backgroundColor = _floorConfig->cameraColors[size_t(((stageId % count) + count) % count)];
}

// The menu shows a freshly built stage before it starts: the camera is placed over its first board
// rather than over the gap between boards, at start-up and when the next stage is asked for before
// the camera went to the sign. In front of the sign it stays until the first segment starts.
void CameraController::OnSegmentsSpawned(const std::vector<SegmentView*>& segments) {
    if (!_config || segments.empty() || !segments.front()) return;
    // Has to come before ChooseFraming, which fits the eye to these points at once. While the sign
    // is showing they are stored without effect, as its framing does not use them.
    _boardPoints = BoardFramingPoints(*segments.front(), _config->boardPadding);
    if (_showingSign) return;
    ChooseFraming(_config->segment, segments.front()->GetWorldPosition(), "Segment", true);
    TeleportCameraToTarget();
}

void CameraController::OnSegmentStarted(SegmentView* segment, int segmentIndex) {
    if (!_config || !segment) return;
    _boardPoints = BoardFramingPoints(*segment, _config->boardPadding);
    ChooseFraming(_config->segment, segment->GetWorldPosition(), "Segment", true);
    _useGameplayRotations = true;
    // The first board is cut to; later ones are reached by easing from wherever the camera stands.
    if (segmentIndex == 0) TeleportCameraToTarget();
}

void CameraController::OnSegmentFinished(SegmentView*, int) {
    if (!IsNeonCameraDebug()) return;
    _useGameplayRotations = false;
    ChangeCameraSettingsToMainMenu();
}

// The tilt ends on a loss too, but the other targets stay. On a win the menu framing holds until
// the timer, counted down in CalculateNeonAnimation, brings the sign.
void CameraController::OnStageFinished(int, bool success) {
    _useGameplayRotations = false;
    if (!success || !_config) return;
    ChangeCameraSettingsToMainMenu();
    _neonDisplayScheduled = true;
    _neonDisplayTimer = _config->neonDisplayAnimationDelay;
}

// Leaves _showingSign alone: a camera already sent to the sign is held there by LateUpdate, while
// one still waiting in the menu framing moves to the next board when its segments spawn.
void CameraController::OnLoadingStarted() {
    _useNeonAnimation = false;
    _neonDisplayScheduled = false;
}

void CameraController::CalculateGameplayRotation() {
    // Starting from the authored rotation each time keeps tilts from adding up, and lifting the
    // finger returns the target to it.
    engine::Vec3 euler = _config->segment.rotation;
    if (engine::Input::pointerDown()) {
        const engine::Vec2 p = engine::Input::pointerPosition();
        // The clamp keeps a pointer outside the window within the limits. With a maxPitch of 2,
        // three quarters up gives mix(2, -2, 0.75) = -1 degree.
        const float up = std::clamp(p.y / float(engine::Screen::height), 0.0f, 1.0f);
        const float right = std::clamp(p.x / float(engine::Screen::width), 0.0f, 1.0f);
        euler.x += glm::mix(_config->maxPitch, -_config->maxPitch, up);
        euler.y += glm::mix(-_config->maxYaw, _config->maxYaw, right);
    }
    _targetRotation = engine::QuatFromEulerDegrees(euler);
}

void CameraController::CalculateNeonAnimation(float dt) {
    if (_neonDisplayScheduled) {
        _neonDisplayTimer -= dt;
        if (_neonDisplayTimer > 0.0f) return;
        _neonDisplayScheduled = false;
        _useNeonAnimation = true;
        // A rest of one second, counted up to zero, gives the camera time to travel to the sign.
        // The sway then starts near sin(0) = 0, so the target leaves the fitted eye without a
        // jump.
        _neonAnimationTimer = -1.0f;
        ChangeCameraSettingsToNeon();
    }
    _neonAnimationTimer += dt;
    if (_neonAnimationTimer < 0.0f) return;
    // At a speed of 0.5 a full swing takes 2 * pi / 0.5, about 12.6 seconds. One s drives both
    // move and turn, which keeps them in step.
    const float s = std::sin(_neonAnimationTimer * _config->neonDisplayAnimationSpeed);
    _targetPosition = _neonEye + engine::Vec3(-1.0f, 0.0f, 0.0f) * _config->neonDisplayPositionChange * s;
    _targetRotation = engine::QuatFromEulerDegrees(_config->neon.rotation +
                                                   engine::Vec3(0.0f, 1.0f, 0.0f) * _config->neonDisplayRotationChange * s);
}

void CameraController::LateUpdate(float dt) {
    if (!_config || !_cameraTransform) return;
    // Refitted every frame, so a window that changes shape keeps the whole board in view.
    if (_fitToBoard) _targetPosition = FittedPosition();
    // Refitted as the interface over the sign or the window's shape change; the sway starts from it.
    if (_useNeonAnimation && !_neonDisplayScheduled) {
        const engine::Vec3 before = _neonEye;
        FitNeonEye();
        // During the rest CalculateNeonAnimation returns before writing the target, so a changed
        // fit is carried over here; once swaying, it sets the target from _neonEye itself.
        if (_neonAnimationTimer < 0.0f) _targetPosition += _neonEye - before;
    } else if (_showingSign && !_neonDisplayScheduled) {
        // The next stage's menu stands before its sign, still and fitted to the menu's free space.
        FitNeonEye();
        _targetPosition = _neonEye;
        _targetRotation = _framingRotation;
    }
    if (_useGameplayRotations) CalculateGameplayRotation();
    if (_useNeonAnimation || _neonDisplayScheduled) CalculateNeonAnimation(dt);

    // The share of the remaining way covered this frame: 0.02 s at speed 5 gives 0.1. A frame of
    // 0.5 s would give 2.5 and overshoot, so the clamp lands it on the target instead.
    auto factor = [dt](float speed) { return std::clamp(dt * speed, 0.0f, 1.0f); };
    const engine::Vec3 position = glm::mix(_cameraTransform->position(), _targetPosition, factor(_currentMoveSpeed));
    engine::Quat from = _cameraTransform->rotation();
    // The shorter way round: q and -q are the same turn.
    if (glm::dot(from, _targetRotation) < 0.0f) from = -from;
    // Mixing unit quaternions component by component generally shortens them, so the result is
    // normalised to stay a rotation. glm::lerp needs a factor from 0 to 1, which the clamp
    // ensures.
    const engine::Quat rotation = glm::normalize(glm::lerp(from, _targetRotation, factor(_currentRotateSpeed)));
    _cameraTransform->SetPositionAndRotation(position, rotation);
    const float clip = factor(_currentClippingChangeSpeed);
    _camera->nearClipPlane = glm::mix(_camera->nearClipPlane, _targetClipping.x, clip);
    _camera->farClipPlane = glm::mix(_camera->farClipPlane, _targetClipping.y, clip);
    if (_currentFOVChangeSpeed > 0.0f) {
        _camera->fieldOfView =
            glm::mix(_camera->fieldOfView, FitFieldOfView(_targetFOV, _camera->aspect()), factor(_currentFOVChangeSpeed));
    }
}

}  // namespace wirecity
