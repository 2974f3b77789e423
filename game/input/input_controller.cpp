/*
 * Turns one pointer into picking up, dragging and plugging in cable tips. A touch that begins near
 * a tip selects it, and movement or a long enough hold turns the selection into control. Each
 * frame the controlled tip is sent to the point under the finger or to a hover pose at the current
 * socket. Lifting the finger, or resting it at a socket, lets the tip go and plugs it in where
 * possible. Game events switch grabbing on and off through _canGrabCables.
 */
#include "game/input/input_controller.h"

#include <limits>

#include "engine/app/screen.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/scene/container.h"
#include "engine/scene/layers.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/ui_system.h"
#include "game/cables/attachement_point.h"
#include "game/cables/attachement_points_controller.h"
#include "game/cables/cable_config.h"
#include "game/cables/cable_tip_view.h"
#include "game/flow/reseting_controller.h"
#include "game/obstacles/laser_obstacles_controller.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_controller.h"
#include "game/input/input_config.h"
#include "game/ui/settings_window.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(InputController);

void InputController::Inject(engine::Container& container) {
    _config = &container.Require<InputConfig>(*this);
    _cableConfig = &container.Require<CableConfig>(*this);
}

void InputController::Awake() {
    _movementLayerMask = engine::Layers::Mask({"Ground", "StageFloor"});
    _stageBoundsLayerMask = engine::Layers::Mask({"StageBounds"});
    AttachementPointsController::ClosestAttachementPointChanged
        .Subscribe<&InputController::OnClosestAttachementPointChanged>(this);
    SegmentsController::SegmentStarted.Subscribe<&InputController::OnSegmentStarted>(this);
    SegmentsController::SegmentsSpawned.Subscribe<&InputController::OnSegmentsSpawned>(this);
    SegmentsController::SegmentFinished.Subscribe<&InputController::OnSegmentFinished>(this);
    SettingsWindow::RequestInputBlock.Subscribe<&InputController::OnInputBlockRequested>(this);
    ResetingController::SegmentRestarted.Subscribe<&InputController::OnSegmentRestarted>(this);
    LaserObstaclesController::CableDamaged.Subscribe<&InputController::OnCableDamaged>(this);
}

// Mirrors Awake one for one, because the static events outlive this component and would otherwise
// call into it after its end.
void InputController::OnDestroy() {
    AttachementPointsController::ClosestAttachementPointChanged
        .Unsubscribe<&InputController::OnClosestAttachementPointChanged>(this);
    SegmentsController::SegmentStarted.Unsubscribe<&InputController::OnSegmentStarted>(this);
    SegmentsController::SegmentsSpawned.Unsubscribe<&InputController::OnSegmentsSpawned>(this);
    SegmentsController::SegmentFinished.Unsubscribe<&InputController::OnSegmentFinished>(this);
    SettingsWindow::RequestInputBlock.Unsubscribe<&InputController::OnInputBlockRequested>(this);
    ResetingController::SegmentRestarted.Unsubscribe<&InputController::OnSegmentRestarted>(this);
    LaserObstaclesController::CableDamaged.Unsubscribe<&InputController::OnCableDamaged>(this);
}

void InputController::Update(float dt) {
    // A touch that ends while input is stopped still ends its selection, so no highlight outlives it.
    if (!_canGrabCables) {
        if (engine::Input::pointerPhase() == engine::PointerPhase::Ended) DeselectCable();
        return;
    }
    // The order lets one frame do the whole chain: the raycast sets the selection and the goal,
    // grabbing may take control, and movement then already acts on the tip.
    HandleRaycasts(dt);
    HandleGrabbingCables(dt);
    HandleCableMovement();
}

// Returns the squared pixel distance divided by the screen height, so twice the movement gives
// four times the value. On a screen 1920 high, 4 pixels give 16 / 1920 = 0.008 and 10 pixels give
// 0.052.
float InputController::PointerTravel(const engine::Vec2& from, const engine::Vec2& to) {
    const engine::Vec2 d = to - from;
    return glm::dot(d, d) / float(engine::Screen::height);
}

// An empty result means either that there is no main camera or that nothing was hit within
// raycastDistance; the callers treat both alike.
std::optional<engine::RaycastHit> InputController::RaycastThroughPointer(uint32_t layerMask) {
    // The camera is looked up each time: the board's camera may come and go with the screens.
    _mainCamera = engine::Camera::Main(scene());
    if (!_mainCamera) return std::nullopt;
    const engine::Vec2 pointer = engine::Input::pointerPosition();
    // Pixels become fractions of the screen: x 540 on a width of 1080 is 0.5.
    const engine::Vec2 viewport(pointer.x / float(engine::Screen::width), pointer.y / float(engine::Screen::height));
    const engine::Ray ray = _mainCamera->ViewportPointToRay(viewport);
    const float distance = _config->raycastDistance;
    return scene().System<engine::PhysicsWorld>().Raycast(ray.origin, ray.direction, distance, layerMask);
}

// A beginning touch only selects, a held one only steers a tip that is already controlled, and an
// ended one lets go of both.
void InputController::HandleRaycasts(float dt) {
    const engine::PointerPhase phase = engine::Input::pointerPhase();
    const engine::Vec2 pointer = engine::Input::pointerPosition();
    if (phase == engine::PointerPhase::Began) {
        // A touch that lands on a button or a panel is the interface's, not the board's.
        if (scene().System<engine::UiSystem>().PointerOverInterface()) return;
        auto hit = RaycastThroughPointer(_movementLayerMask);
        if (!hit) return;
        _hitPoint = hit->point;
        _hitNormal = hit->normal;
        // The search writes _selectedView only when it finds a tip, so without this an earlier
        // selection would survive a touch that hits none.
        DeselectCable();
        SearchForClosestTips();
        if (!_selectedView) return;
        SetTargetPoint(_hitPoint, _hitNormal);
        // A socket left from an earlier drag would otherwise pull the newly picked tip to itself.
        _currentAttachementPoint = nullptr;
        _previousMousePosition = _startingMousePosition = pointer;
        _selectCableTimer = _config->selectCableDelay;
        CableSelected.Raise(_selectedView);
    } else if (phase == engine::PointerPhase::Ended) {
        DeselectCable();
        ReleaseCable();
    } else if (phase == engine::PointerPhase::Held && _controlledView) {
        // Over the board's edges the tip keeps its last goal.
        if (RaycastThroughPointer(_stageBoundsLayerMask)) return;
        auto hit = RaycastThroughPointer(_movementLayerMask);
        if (!hit) return;
        _hitPoint = hit->point;
        _hitNormal = hit->normal;
        SetTargetPoint(_hitPoint, _hitNormal);
        // Has to come before the position below is stored, since it measures the travel since the
        // last handled drag frame. It may also let the tip go, so the code after it must not rely
        // on _controlledView.
        CheckAutoconnectCable(dt);
        _previousMousePosition = pointer;
    }
}

// Lifts the goal off the surface along its normal and shifts it along the fixed world forward
// axis, whatever way the surface faces.
void InputController::SetTargetPoint(const engine::Vec3& point, const engine::Vec3& normal) {
    const float normalOffset = _config->raycastNormalOffset;
    const float forwardOffset = _config->targetPointForwardOffset;
    _targetMovePoint = point + normal * normalOffset + engine::kWorldForward * forwardOffset;
    _inputNormal = normal;
}

// Compares squared distances from the touched point. With a penalty of 1, a plugged-in tip at
// distance 1 scores 1 + 1 = 2 and loses to a free one at 1.3, which scores 1.69. On equal scores
// the first in the list stays, and with none in reach _selectedView is left as it was.
void InputController::SearchForClosestTips() {
    const float reach = _config->grabCableTipDistance;
    const float penalty = _config->grabCableAttachedDistancePenalty;
    float best = std::numeric_limits<float>::max();
    for (CableTipView* tip : _cableTipsOnSegment) {
        const AttachementPoint* point = tip->attachementPoint;
        if (!point || !point->CanPickUp()) continue;
        float d = glm::distance2(tip->GetGrabPosition(), _hitPoint);
        if (point->IsAttached()) d += penalty * penalty;
        if (d < best && d <= reach * reach) {
            _selectedView = tip;
            best = d;
        }
    }
}

// Travel is measured from where the touch began, so a slow drag adds up and picks the tip up too.
// Otherwise the hold timer does it: 0.66 seconds are about 40 frames at 60 per second. A delay of
// 0 or less leaves only movement, because the timer never runs.
void InputController::HandleGrabbingCables(float dt) {
    if (!_selectedView || _controlledView) return;
    const float threshold = _config->selectCableMoveThreshold;
    if (PointerTravel(_startingMousePosition, engine::Input::pointerPosition()) > threshold) {
        PickUpCable();
        return;
    }
    if (_selectCableTimer > 0.0f) {
        _selectCableTimer -= dt;
        if (_selectCableTimer <= 0.0f) PickUpCable();
    }
}

// _selectedView stays set beside _controlledView, so letting go later raises CableDeselected as
// well as CableReleased.
void InputController::PickUpCable() {
    _controlledView = _selectedView;
    _controlledView->EnableMovement();
    CablePickedUp.Raise(_controlledView);
}

void InputController::HandleCableMovement() {
    if (!_controlledView) return;
    if (_currentAttachementPoint && _controlledView->CanAttach()) {
        SnapToHoverPoint(*_controlledView);
    } else {
        _controlledView->SetMovePoint(_targetMovePoint, _inputNormal);
    }
    // Carries the goal under the finger even while the tip itself is snapped to a socket.
    CableTargetPositionChanged.Raise(_controlledView, _targetMovePoint);
}

// Places the tip premagnetDistance behind the socket against its forward axis: with a socket at 5
// facing along the axis and a distance of 0.5, the tip hovers at 4.5. Both callers have checked
// that _currentAttachementPoint is set.
void InputController::SnapToHoverPoint(CableTipView& tip) {
    const float hover = _cableConfig->premagnetDistance;
    engine::Node* socket = _currentAttachementPoint->GetAttachementPointTransform();
    tip.SetSnapPoint(socket->position() - socket->forward() * hover, socket->rotation());
}

// Counts how long the finger rests while a socket is current, then lets go as if it had been
// lifted. Moving too far in a frame or losing the socket starts the count again. HandleRaycasts
// calls this only with a controlled tip.
void InputController::CheckAutoconnectCable(float dt) {
    if (!_currentAttachementPoint) {
        _autoconnectCableTimer = 0.0f;
        return;
    }
    if (_currentAttachementPoint->disableAutoAttaching || !_controlledView->CanAttach()) return;
    const float threshold = _config->autoconnectingFingerMoveThreshold;
    if (PointerTravel(_previousMousePosition, engine::Input::pointerPosition()) < threshold) {
        _autoconnectCableTimer += dt;
    } else {
        _autoconnectCableTimer = 0.0f;
    }
    const float stayTime = _config->autoconnectingFingerStayTime;
    if (_autoconnectCableTimer >= stayTime) {
        DeselectCable();
        ReleaseCable();
        _autoconnectCableTimer = 0.0f;
    }
}

void InputController::DeselectCable() {
    if (!_selectedView) return;
    CableTipView* tip = _selectedView;
    // Cleared before the event, so a listener that causes another deselection does not raise it
    // twice.
    _selectedView = nullptr;
    CableDeselected.Raise(tip);
}

// Movement is switched off before the tip is attached, and CableReleased follows the attachment,
// so listeners are told after the plugging in has begun. _controlledView still names the tip while
// they run.
void InputController::ReleaseCable(bool plugIn) {
    if (!_controlledView) return;
    CableTipView* tip = _controlledView;
    tip->DisableMovement();
    if (plugIn && tip->CanAttach() && _currentAttachementPoint) {
        // The flight starts where the tip is now. The hover pose set last frame is a few physics
        // steps old, and none is set when the socket was chosen only in the last frame of the drag:
        // the tip would leap back to an old pose, or to the origin, and tear its cable's other end out.
        SnapToHoverPoint(*tip);
        tip->AttachToPoint(_currentAttachementPoint);
    }
    CableReleased.Raise(tip);
    _controlledView = nullptr;
}

// A null point means that no socket is current, and the methods that use it check for that.
void InputController::OnClosestAttachementPointChanged(AttachementPoint* point) { _currentAttachementPoint = point; }

// The tips are gathered once per segment, so one added to it later is not found by the search. A
// null segment leaves the list empty.
void InputController::OnSegmentStarted(SegmentView* segment, int) {
    _cableTipsOnSegment.clear();
    if (segment) _cableTipsOnSegment = segment->node().GetComponentsInChildren<CableTipView>();
    _canGrabCables = true;
}

// The tips and the socket belong to earlier segments, so the raw pointers are dropped before a new
// touch can use them. SegmentStarted fills the list again and switches grabbing on.
void InputController::OnSegmentsSpawned(const std::vector<SegmentView*>&) {
    DeselectCable();
    ReleaseCable();
    _cableTipsOnSegment.clear();
    _currentAttachementPoint = nullptr;
    _canGrabCables = false;
}

// The tip must be let go here, because with _canGrabCables off Update ends only a selection and
// would leave a held tip under control.
void InputController::OnSegmentFinished(SegmentView*, int) {
    DeselectCable();
    ReleaseCable();
    _canGrabCables = false;
}

void InputController::OnCableDamaged(CableView*) {
    DeselectCable();
    ReleaseCable();
    _canGrabCables = false;
}

// The list of tips is kept, as a restart goes on with the tips gathered when the segment started.
void InputController::OnSegmentRestarted(bool) { _canGrabCables = true; }

void InputController::OnInputBlockRequested(bool blocked) {
    if (blocked) {
        // The player never meant to let go over a socket hidden by the window.
        DeselectCable();
        ReleaseCable(false);
    }
    _canGrabCables = !blocked;
}

}  // namespace wirecity
