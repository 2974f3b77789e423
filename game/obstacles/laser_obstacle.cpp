/*
 * Runs a laser made of several beams, plus two add-ons that let a powered connector block it or
 * move it to its next beam. The laser passes its beams' collisions on through static events, so a
 * listener needs no pointer to each laser. Segment events, a cut cable and the add-ons all act on
 * the beam at _currentBeamActive, through LockBeam, UnlockBeam or SwitchBeam. Locking keeps the
 * index, so unlocking brings the same beam back.
 */
#include "game/obstacles/laser_obstacle.h"

#include <algorithm>

#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_controller.h"
#include "game/flow/stages_controller.h"
#include "game/obstacles/laser_beam.h"
#include "game/obstacles/laser_obstacles_controller.h"
#include "game/obstacles/obstacle_rules.h"
#include "game/obstacles/powered_obstacle_connector.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(LaserObstacle);
ENGINE_REGISTER_COMPONENT(LaserObstacleBlocker);
ENGINE_REGISTER_COMPONENT(LaserObstacleSwitcher);

void LaserObstacle::Awake() {
    RequireLaserBeams(*this);
    _laserBeams = node().GetComponentsInChildren<LaserBeam>(true);
    _parentSegment = GetComponentInParent<SegmentView>();
    for (LaserBeam* beam : _laserBeams) {
        beam->CollisionStarted.Subscribe<&LaserObstacle::OnBeamCollisionStarted>(this);
        beam->CollisionEnded.Subscribe<&LaserObstacle::OnBeamCollisionEnded>(this);
    }
    SegmentsController::SegmentStarted.Subscribe<&LaserObstacle::OnSegmentStarted>(this);
    SegmentsController::SegmentFinished.Subscribe<&LaserObstacle::OnSegmentFinished>(this);
    LaserObstaclesController::CableDamaged.Subscribe<&LaserObstacle::OnCableDamaged>(this);
}

void LaserObstacle::OnDestroy() {
    for (LaserBeam* beam : _laserBeams) {
        beam->CollisionStarted.Unsubscribe<&LaserObstacle::OnBeamCollisionStarted>(this);
        beam->CollisionEnded.Unsubscribe<&LaserObstacle::OnBeamCollisionEnded>(this);
    }
    SegmentsController::SegmentStarted.Unsubscribe<&LaserObstacle::OnSegmentStarted>(this);
    SegmentsController::SegmentFinished.Unsubscribe<&LaserObstacle::OnSegmentFinished>(this);
    LaserObstaclesController::CableDamaged.Unsubscribe<&LaserObstacle::OnCableDamaged>(this);
}

void LaserObstacle::Start() {
    // This turns every beam but the current one off, and LockBeam then turns that one off too, so
    // the laser starts dark. It is done in Start because TurnOn and TurnOff use the collider each
    // beam finds in its own Awake.
    UpdateActiveBeams();
    LockBeam();
}

// The index is not checked, so this and UnlockBeam need at least one beam.
void LaserObstacle::LockBeam() { _laserBeams[size_t(_currentBeamActive)]->TurnOff(); }

void LaserObstacle::UnlockBeam() { _laserBeams[size_t(_currentBeamActive)]->TurnOn(); }

void LaserObstacle::UpdateActiveBeams() {
    for (size_t i = 0; i < _laserBeams.size(); ++i) {
        if (int(i) == _currentBeamActive) _laserBeams[i]->TurnOn();
        else _laserBeams[i]->TurnOff();
    }
}

void LaserObstacle::SwitchBeam() {
    // With three beams the index goes 0, 1, 2 and back to 0; with one beam it stays at 0. The new
    // beam is turned on even if the old one was locked.
    _currentBeamActive += 1;
    if (_currentBeamActive >= int(_laserBeams.size())) _currentBeamActive = 0;
    UpdateActiveBeams();
}

void LaserObstacle::ResetObject() {
    // The old beam goes off before the index changes. Otherwise, a reset from beam 2 would light
    // beam 0 and leave beam 2 on as well.
    LockBeam();
    _currentBeamActive = 0;
    UnlockBeam();
}

void LaserObstacle::OnSegmentStarted(SegmentView* segment, int) {
    // The null test matters for a laser with no SegmentView above it: its null parent would
    // otherwise match an event raised with a null segment.
    if (segment && segment == _parentSegment) UnlockBeam();
}

void LaserObstacle::OnSegmentFinished(SegmentView* segment, int) {
    if (segment && segment == _parentSegment) LockBeam();
}

void LaserObstacleBlocker::Awake() {
    RequirePoweredLaser(*this);
    _laserObstacle = GetComponent<LaserObstacle>();
    _poweringConnector = GetComponentInChildren<PoweredObstacleConnector>(true);
    _poweringConnector->PoweredChanged.Subscribe<&LaserObstacleBlocker::OnPoweredChanged>(this);
    StagesController::StageFinished.Subscribe<&LaserObstacleBlocker::OnStageFinished>(this);
}

void LaserObstacleBlocker::OnDestroy() {
    if (_poweringConnector) _poweringConnector->PoweredChanged.Unsubscribe<&LaserObstacleBlocker::OnPoweredChanged>(this);
    StagesController::StageFinished.Unsubscribe<&LaserObstacleBlocker::OnStageFinished>(this);
}

void LaserObstacleBlocker::TogglePower(bool isPowered) {
    if (isPowered) _laserObstacle->LockBeam();
    else _laserObstacle->UnlockBeam();
    _isPowered = isPowered;
}

void LaserObstacleBlocker::OnStageFinished(int, bool) {
    _laserObstacle->LockBeam();
    // Set directly, so the wall rises at the end of a stage whether or not the connector has
    // power.
    _isPowered = true;
}

void LaserObstacleBlocker::Update(float dt) {
    if (!wallTransform) return;
    // At 10 units a second the wall goes from 0.05 to full height in about 0.1 seconds, and the
    // clamp stops it at both ends.
    const float y = wallTransform->localScale().y + (_isPowered ? dt : -dt) * _showSpeed;
    wallTransform->SetLocalScale(engine::Vec3(1.0f, std::clamp(y, _hiddenWallSize, 1.0f), 1.0f));
}

void LaserObstacleSwitcher::Awake() {
    RequirePoweredLaser(*this);
    _laserObstacle = GetComponent<LaserObstacle>();
    _poweringConnector = GetComponentInChildren<PoweredObstacleConnector>(true);
    _poweringConnector->PoweredChanged.Subscribe<&LaserObstacleSwitcher::OnPoweredChanged>(this);
}

void LaserObstacleSwitcher::OnDestroy() {
    if (_poweringConnector) _poweringConnector->PoweredChanged.Unsubscribe<&LaserObstacleSwitcher::OnPoweredChanged>(this);
}

void LaserObstacleSwitcher::TogglePower(bool isPowered) {
    // Losing power does nothing, so the laser moves on by one beam per power-up, not by two.
    if (isPowered) _laserObstacle->SwitchBeam();
}

}  // namespace wirecity
