/*
 * Drives a tip's body on fixed steps while it is kinematic, either easing it towards a drag goal
 * or carrying it into a socket; _isAttaching chooses between the two. EnableMovement takes the
 * body from physics and SetMovePoint feeds the drag. A flight needs SetSnapPoint first, then
 * AttachToPoint or AutoAttachOnStart. DisableMovement returns the body to physics, on arrival as
 * well as when damage or overstretching cuts a flight short.
 */
#include "game/cables/cable_tip_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "game/cables/attachement_point.h"
#include "game/cables/cable_config.h"
#include "game/cables/cable_view.h"
#include "game/cables/electro_cable_view.h"
#include "game/colors/electro_color_connector.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(CableTipView);

void CableTipView::Reflect(engine::FieldVisitor& v) {
    v("attachementPoint", attachementPoint);
    v("reverseRotation", reverseRotation);
}

namespace {


// Normalised linear interpolation along the shorter arc, t clamped to [0, 1].
engine::Quat NLerp(const engine::Quat& from, engine::Quat to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (glm::dot(from, to) < 0.0f) to = -to;
    return glm::normalize(engine::Quat(from.w + (to.w - from.w) * t, from.x + (to.x - from.x) * t,
                                       from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t));
}

}  // namespace

void CableTipView::Inject(engine::Container& container) { _config = &container.Require<CableConfig>(*this); }

void CableTipView::Awake() {
    _cableCached = GetComponentInParent<CableView>();
    _rigidbodyCached = GetComponentInParent<engine::RigidBody>();
    _transformCached = _rigidbodyCached ? &_rigidbodyCached->node() : &node();
    _parentCable = GetComponentInParent<ElectroCableView>();
    if (_cableCached) _cableCached->Overstretched.Subscribe<&CableTipView::OnCableOverstreched>(this);
}

void CableTipView::OnDestroy() {
    if (_cableCached) _cableCached->Overstretched.Unsubscribe<&CableTipView::OnCableOverstreched>(this);
}

// False without a rigid body, so FixedUpdate leaves such a tip where it is.
bool CableTipView::isKinematic() const { return _rigidbodyCached && _rigidbodyCached->isKinematic; }

void CableTipView::EnableMovement() {
    if (attachementPoint && attachementPoint->IsAttached()) attachementPoint->ForceDetach();
    // A grab ends any flight, the quiet one home at start included: the next plug is the player's.
    _isAttaching = false;
    _isAutoAttaching = false;
    if (_rigidbodyCached) {
        _rigidbodyCached->useGravity = false;
        _rigidbodyCached->isKinematic = true;
    }
    // Undone by DisableMovement, which a finished or broken-off flight calls itself.
    if (_parentCable) _parentCable->ToggleAttachementPoints(false);
}

void CableTipView::DisableMovement() {
    if (_rigidbodyCached) {
        _rigidbodyCached->useGravity = true;
        _rigidbodyCached->isKinematic = false;
    }
    if (_parentCable) _parentCable->ToggleAttachementPoints(true);
}

engine::Quat CableTipView::Turned(const engine::Quat& rotation) const {
    // The plug faces the other way: a half turn about the goal's own x axis.
    return reverseRotation ? rotation * glm::angleAxis(std::numbers::pi_v<float>, engine::Vec3(1.0f, 0.0f, 0.0f)) : rotation;
}

void CableTipView::SetMovePoint(const engine::Vec3& targetPosition, const engine::Vec3& surfaceNormal) {
    const float floorDisplacement = _config->floorMovementDisplacement;
    const float wallDisplacement = _config->wallMovementDisplacement;
    // For a unit normal, a dot product of 0.5 means 60 degrees from vertical: flatter surfaces
    // count as floor and push the goal along world forward, steeper ones lift it.
    const bool overFloor = glm::dot(surfaceNormal, engine::kWorldUp) >= 0.5f;
    const engine::Vec3 goal = overFloor ? targetPosition + engine::kWorldForward * floorDisplacement
                                        : targetPosition + engine::kWorldUp * wallDisplacement;
    _targetPosition = goal;
    const engine::Vec3 d = goal - _transformCached->position();
    // Yaw that points +z at the goal with height left out, so the plug stays level: d = (1, 0, 0)
    // gives atan2(1, 0), a quarter turn that takes +z to +x.
    const float yaw = std::atan2(d.x, d.z) + (reverseRotation ? std::numbers::pi_v<float> : 0.0f);
    _targetRotation = glm::angleAxis(yaw, engine::kWorldUp);
}

void CableTipView::SetSnapPoint(const engine::Vec3& targetPosition, const engine::Quat& rotation) {
    // The flight blends from this pose, so it must be taken just before the flight starts;
    // StartFlight resets the timer but not the pose.
    _startingMagnetPosition = _transformCached->position();
    _startingMagnetRotation = _transformCached->rotation();
    _targetPosition = targetPosition;
    _targetRotation = Turned(rotation);
}

void CableTipView::StartFlight(AttachementPoint* point) {
    _approchedAttachementPoint = point;
    _isAttaching = true;
    _isAutoAttaching = false;
    _magnetTimer = 0.0f;
    if (_rigidbodyCached) {
        _rigidbodyCached->useGravity = false;
        _rigidbodyCached->isKinematic = true;
    }
}

void CableTipView::AttachToPoint(AttachementPoint* point) { StartFlight(point); }

void CableTipView::AutoAttachOnStart(AttachementPoint* point) {
    StartFlight(point);
    // Set after StartFlight, which clears it.
    _isAutoAttaching = true;
}

bool CableTipView::CanAttach() const { return !(_cableCached && _cableCached->IsDamaged()); }

engine::Vec3 CableTipView::GetGrabPosition() const { return _transformCached->position(); }

void CableTipView::SwitchGender() {
    auto* connector = GetComponentInChildren<ElectroColorConnector>(true);
    if (!connector || connector->node().childCount() < 2) return;
    engine::Node& first = connector->node().child(0);
    engine::Node& second = connector->node().child(1);
    // Read before either child changes, so that exactly one of the two is switched on afterwards,
    // even if both or neither were before.
    const bool firstShown = first.activeSelf();
    first.SetActive(!firstShown);
    second.SetActive(firstShown);
}

void CableTipView::FixedUpdate(float dt) {
    if (!isKinematic()) return;
    HandleMovement(dt);
    HandleSnapping(dt);
}

void CableTipView::HandleMovement(float dt) {
    if (_isAttaching) return;
    const float speed = _config->movementSpeed;
    const float turnSpeed = _config->rotationSpeed;
    const float maxStep = _config->maxFrameMoveDistance;
    const engine::Vec3 p = _transformCached->position();
    // With the default settings, a step of 0.02 s covers 2% of the way: 10 units off gives 0.2,
    // which the cap below cuts to 0.1.
    engine::Vec3 q = glm::mix(p, _targetPosition, std::clamp(dt * speed, 0.0f, 1.0f));
    const engine::Vec3 step = q - p;
    if (glm::dot(step, step) >= maxStep * maxStep) q = p + glm::normalize(step) * maxStep;
    const engine::Quat rotation = NLerp(_transformCached->rotation(), _targetRotation, dt * turnSpeed);
    _transformCached->SetPositionAndRotation(q, rotation);
}

void CableTipView::HandleSnapping(float dt) {
    if (!_isAttaching) return;
    // Damage in mid-flight drops the tip back to physics without raising MagnetingFinished or
    // Attached.
    if (_cableCached && _cableCached->IsDamaged()) {
        _isAttaching = false;
        DisableMovement();
        return;
    }
    if (_approchedAttachementPoint) {
        // Read again on every step so that the flight still ends on a socket that moves.
        _targetPosition = _approchedAttachementPoint->GetConnectPosition();
        _targetRotation = Turned(_approchedAttachementPoint->GetConnectRotation());
    }
    const float flightTime = _config->magnetingTime;
    _magnetTimer += dt / flightTime;
    // The timer is a fraction of the flight: with 0.5 s of flight, a 0.02 s step adds 0.04. The
    // last step may pass 1, and clamping keeps the pose on the goal.
    const float t = std::min(_magnetTimer, 1.0f);
    const engine::Vec3 position = glm::mix(_startingMagnetPosition, _targetPosition, t);
    const engine::Quat rotation = NLerp(_startingMagnetRotation, _targetRotation, t);
    _transformCached->SetPositionAndRotation(position, rotation);
    if (_magnetTimer < 1.0f) return;
    _isAttaching = false;
    DisableMovement();
    // Goes out for both kinds of flight, after the body is back in physics; a flight begun by
    // AutoAttachOnStart doesn't raise Attached.
    MagnetingFinished.Raise(attachementPoint, _approchedAttachementPoint);
    if (_isAutoAttaching) _isAutoAttaching = false;
    else Attached.Raise(this);
}

void CableTipView::OnCableOverstreched(CableView*) {
    if (attachementPoint) attachementPoint->ForceBreakJoint();
    // Left running, the flight would go on pulling the tip of an overstretched cable into the
    // socket.
    if (_isAttaching) {
        _isAttaching = false;
        DisableMovement();
    }
}

void CableTipView::OnTriggerEnter(engine::Collider& other) {
    if (attachementPoint && attachementPoint->IsAttached() && other.node().CompareTag("Obstacle")) {
        attachementPoint->ForceBreakJoint();
    }
}

}  // namespace wirecity
