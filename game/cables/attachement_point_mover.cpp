/*
 * Drives a sliding socket from a timer that advances only while the socket is free. The position
 * is computed from the timer alone, so a slide stopped by Attached resumes from the same place
 * after Detached, without a jump.
 */
#include "game/cables/attachement_point_mover.h"

#include <cmath>

#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "game/cables/attachement_point.h"
#include "game/cables/attachement_points_config.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(AttachementPointMover);

void AttachementPointMover::Inject(engine::Container& container) {
    _config = &container.Require<AttachementPointsConfig>(*this);
}

void AttachementPointMover::Awake() {
    _transformCached = &node();
    _attachementPoint = GetComponentInChildren<AttachementPoint>(true);
    AttachementPoint::Attached.Subscribe<&AttachementPointMover::OnAttached>(this);
    AttachementPoint::Detached.Subscribe<&AttachementPointMover::OnDetached>(this);
}

void AttachementPointMover::OnDestroy() {
    AttachementPoint::Attached.Unsubscribe<&AttachementPointMover::OnAttached>(this);
    AttachementPoint::Detached.Unsubscribe<&AttachementPointMover::OnDetached>(this);
}

void AttachementPointMover::Update(float dt) {
    if (!_isMoving) return;
    const float frequency = _config->movingFrequency;
    _moveTimer += dt * speedMultiplier;
    // Maps the sine from -1..1 to 0..moveDistance. With a distance of 0.4 and no offset, timer 0
    // gives 0.2, the middle of the slide.
    const float along = (std::sin(_moveTimer * frequency + timeOffset) * 0.5f + 0.5f) * moveDistance;
    _transformCached->SetLocalPosition(engine::Vec3(0.0f, 0.0f, 1.0f) * along);
}

void AttachementPointMover::ResetObject() {
    _moveTimer = 0.0f;
    _isMoving = true;
}

void AttachementPointMover::OnAttached(AttachementPoint* point) {
    // The event is raised for all sockets; only the one below this node matters.
    if (point == _attachementPoint) _isMoving = false;
}

void AttachementPointMover::OnDetached(AttachementPoint* point) {
    if (point == _attachementPoint) _isMoving = true;
}

}  // namespace wirecity
