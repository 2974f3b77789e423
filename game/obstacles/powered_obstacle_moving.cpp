/*
 * Drives the sliding and turning parts of obstacles, frame by frame. PoweredChanged or TogglePower
 * only sets a flag; Update then eases the speed towards the configured value or zero and moves the
 * node by it. Inject must supply the config and Awake must find the node before the first Update,
 * which uses both without a check.
 */
#include "game/obstacles/powered_obstacle_moving.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/data/load_error.h"
#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_registry.h"
#include "game/obstacles/powered_obstacle_connector.h"
#include "game/obstacles/powered_obstacles_config.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(PoweredObstacleMoving);
ENGINE_REGISTER_COMPONENT(PoweredObstacleRotating);

namespace {

// An empty range, such as a moveDistance of 0, gives 0 instead of a division by zero.
float InverseLerp(float a, float b, float value) { return a == b ? 0.0f : (value - a) / (b - a); }

// The cap on t makes a long frame land on the goal instead of overshooting it: a gain of 3 and a
// dt of 0.5 give 1.5, which counts as 1.
float Approach(float from, float to, float t) { return std::lerp(from, to, std::min(t, 1.0f)); }

// A node field left unset, named by the template and field that should have set it.
[[noreturn]] void MissingNode(const engine::Component& who, const std::string& field) {
    const std::string file = who.authoredFile().empty() ? who.node().Path() : who.authoredFile();
    throw engine::LoadError(file, who.authoredPointer() + "/fields/" + field, "a node (at " + who.node().Path() + ")");
}

PoweredObstaclesConfig& RequireConfig(engine::Container& container, const engine::Component& who) {
    auto* config = container.Resolve<PoweredObstaclesConfig>();
    if (!config) throw engine::LoadError(who.node().Path(), "", "a PoweredObstaclesConfig installed in the scene");
    return *config;
}
}  // namespace

void PoweredObstacleMoving::Inject(engine::Container& container) { _config = &RequireConfig(container, *this); }

void PoweredObstacleMoving::Awake() {
    if (!movingTransform) MissingNode(*this, "movingTransform");
    const float x0 = movingTransform->localPosition().x;
    const float u = std::clamp(InverseLerp(0.0f, moveDistance, x0 - _startingDistance), 0.0f, 1.0f);
    _startingMoveTimer = u * std::numbers::pi_v<float> - 1.0f;
    _currentMoveTimer = _startingMoveTimer;
    _poweringConnector = GetComponentInChildren<PoweredObstacleConnector>(true);
    if (_poweringConnector) _poweringConnector->PoweredChanged.Subscribe<&PoweredObstacleMoving::OnPoweredChanged>(this);
}

void PoweredObstacleMoving::OnDestroy() {
    if (_poweringConnector) {
        _poweringConnector->PoweredChanged.Unsubscribe<&PoweredObstacleMoving::OnPoweredChanged>(this);
    }
}

// Maps the sine from -1..1 onto 0..moveDistance. With a moveDistance of 0.5, phase 0 gives 0.25.
float PoweredObstacleMoving::OffsetAt(float phase) const { return (std::sin(phase) * 0.5f + 0.5f) * moveDistance; }

float PoweredObstacleMoving::CoastingOffset(float lead) const {
    // Without power the speed falls by the gain's share each second, so it still runs
    // speed / gain radians of phase.
    const float gain = _config && _config->moveGainSpeed > 0.0f ? _config->moveGainSpeed : 1.0f;
    // With speed 3, multiplier 1, gain 3 and lead 0.5, the phase runs on by 3 * (0.5 + 0.333) =
    // 2.5 radians. The fallback gain of 1 avoids a division by zero and allows a call before
    // Inject.
    return OffsetAt(_currentMoveTimer + _currentMoveSpeed * speedMultiplier * (lead + 1.0f / gain));
}

void PoweredObstacleMoving::Update(float dt) {
    // The position is written before the phase advances, so a frame shows the phase reached by the
    // frame before. The local y and z are held at 0.
    movingTransform->SetLocalPosition(engine::Vec3(OffsetAt(_currentMoveTimer), 0.0f, 0.0f));
    const float goal = _isPowered ? _config->moveSpeed : 0.0f;
    _currentMoveSpeed = Approach(_currentMoveSpeed, goal, dt * _config->moveGainSpeed);
    _currentMoveTimer += dt * _currentMoveSpeed * speedMultiplier;
}

// The node itself moves back only with the next Update, which derives its position from the phase.
void PoweredObstacleMoving::ResetObject() {
    _isPowered = false;
    _currentMoveTimer = _startingMoveTimer;
    _currentMoveSpeed = 0.0f;
}

void PoweredObstacleRotating::Inject(engine::Container& container) { _config = &RequireConfig(container, *this); }

void PoweredObstacleRotating::Awake() {
    if (!rotatingTransform) MissingNode(*this, "rotatingTransform");
    _startingRotation = rotatingTransform->localRotation();
    _poweringConnector = GetComponentInChildren<PoweredObstacleConnector>(true);
    if (_poweringConnector) {
        _poweringConnector->PoweredChanged.Subscribe<&PoweredObstacleRotating::OnPoweredChanged>(this);
    }
}

void PoweredObstacleRotating::OnDestroy() {
    if (_poweringConnector) {
        _poweringConnector->PoweredChanged.Unsubscribe<&PoweredObstacleRotating::OnPoweredChanged>(this);
    }
}

void PoweredObstacleRotating::Update(float dt) {
    const float degrees = _currentRotateSpeed * speedMultiplier * dt;
    const engine::Quat turn = glm::angleAxis(glm::radians(degrees), engine::Vec3(0.0f, 1.0f, 0.0f));
    // Multiplying on the right turns the node about its own axis, whatever its tilt. Each frame
    // builds on the last rotation, so normalizing keeps rounding errors from piling up.
    rotatingTransform->SetLocalRotation(glm::normalize(rotatingTransform->localRotation() * turn));
    const float goal = _isPowered ? _config->rotateSpeed : 0.0f;
    _currentRotateSpeed = Approach(_currentRotateSpeed, goal, dt * _config->rotateSpeedGain);
}

void PoweredObstacleRotating::ResetObject() {
    // Update only adds to the rotation, so the starting one has to be put back here.
    rotatingTransform->SetLocalRotation(_startingRotation);
    _currentRotateSpeed = 0.0f;
    _isPowered = false;
}

}  // namespace wirecity
