/*
 * Moves and lights the two faces of a parcel building: the locked view that sinks away and the
 * unlocked one that rises in its place. ParcelBuilding finds both below its node and passes each
 * request on to them. Each view keeps a motion timer that runs along a curve from the config, and
 * its position always follows from that timer. The unlocked view also has two light timers, which
 * Update feeds to its material.
 */
#include "game/cities/parcel_building.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "game/cities/cities_config.h"
#include "game/cities/parcel_neon_spot.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(ParcelBuildingUnlockedView);
ENGINE_REGISTER_COMPONENT(ParcelBuildingLockedView);
ENGINE_REGISTER_COMPONENT(ParcelBuilding);

namespace {
// True picks the curve that raises the unlocked view, false the one that hides the locked view.
// Each view must pass the same flag throughout, or its end time and position would come from
// different curves.
const engine::AnimationCurve& CurveOf(const CitiesConfig& config, bool unlockedCurve) {
    return unlockedCurve ? config.unlockedBuildingShowAnimation : config.lockedBuildingHideAnimation;
}

// Drawn anew for each view, so that buildings revealed together do not move in step.
float StartDelay(const CitiesConfig& config) { return engine::Random::Range(config.randomDelayMin, config.randomDelayMax); }
}  // namespace

// The motion's length is the time of its last key; a curve without keys has length zero and ends
// on the first Update past the delay.
float ParcelBuildingViewMotion::LastKeyTime(const CitiesConfig& config, bool unlockedCurve) {
    const auto& keys = CurveOf(config, unlockedCurve).keys;
    return keys.empty() ? 0.0f : keys.back().x;
}

engine::Vec3 ParcelBuildingViewMotion::PositionAt(const CitiesConfig& config, bool unlockedCurve, float time) {
    return engine::kWorldUp * CurveOf(config, unlockedCurve).Evaluate(time) * config.moveDisance;
}

// Writes the whole local position, x and z included, so a view cannot be offset on its own node;
// an offset belongs on a parent.
void ParcelBuildingViewMotion::Place(engine::Node& node, const CitiesConfig& config, bool unlockedCurve, float time) const {
    node.SetLocalPosition(PositionAt(config, unlockedCurve, time));
}

void ParcelBuildingUnlockedView::Inject(engine::Container& container) { _config = &container.Require<CitiesConfig>(*this); }

// The fill climbs to the top of the start mesh in world height, whatever moves the view later.
void ParcelBuildingUnlockedView::Awake() {
    // Its body may sit on a child, so that the view's own node is free to rise and sink.
    _meshRenderer = GetComponentInChildren<engine::MeshRenderer>(true);
    engine::Node* from = _startPos ? _startPos : &node();
    // The search for the highest vertex starts at zero, so a missing mesh, or one wholly below
    // world height zero, gives zero.
    _startPoint = 0.0f;
    if (auto* renderer = from->GetComponent<engine::MeshRenderer>()) {
        if (const engine::Mesh* mesh = engine::meshes::Find(renderer->mesh)) {
            for (const engine::Vertex& v : mesh->vertices) _startPoint = std::max(_startPoint, from->TransformPoint(v.position).y);
        }
    }
}

// Jumps to an end of the curve and stops any running motion. Hiding is a matter of position alone:
// the node stays active.
void ParcelBuildingUnlockedView::SetVisible(bool isVisible) {
    _motion.playing = false;
    _motion.timer = isVisible ? ParcelBuildingViewMotion::LastKeyTime(*_config, true) : 0.0f;
    _motion.Place(node(), *_config, true, _motion.timer);
}

void ParcelBuildingUnlockedView::PlayShowAnimation() {
    _motion.playing = true;
    // The delay is a negative time: with 0.3 seconds drawn, Update reaches the curve's time zero
    // 0.3 seconds later.
    _motion.timer = -StartDelay(*_config);
    _motion.Place(node(), *_config, true, _motion.timer);
}

void ParcelBuildingUnlockedView::SetAsLit(bool skipLightUpAnimation) {
    _isLit = true;
    // Without the skip the timer is left alone, so a second call neither restarts nor dims a light
    // already climbing.
    if (skipLightUpAnimation) _litTimer = 1.0f;
    ApplyLight();
}

void ParcelBuildingUnlockedView::SetAsGroundLit(bool skipLightUpAnimation) {
    _isGroundLit = true;
    if (skipLightUpAnimation) _groundLitTimer = 1.0f;
    ApplyLight();
}

engine::Vec3 ParcelBuildingUnlockedView::RiseLeft() const {
    const float end = ParcelBuildingViewMotion::LastKeyTime(*_config, true);
    const engine::Vec3 left = ParcelBuildingViewMotion::PositionAt(*_config, true, end) - node().localPosition();
    const engine::Node* parent = node().parent();
    // The zero in w drops the parent's translation, since this is a distance and not a point. With
    // 5 units left under a parent scaled by 2, the result is 10 in world space.
    return parent ? engine::Vec3(parent->localToWorld() * engine::Vec4(left, 0.0f)) : left;
}

void ParcelBuildingUnlockedView::ApplyLight() {
    if (!_meshRenderer) return;
    // Each lit building has its own copy: the others of its material stay dark.
    engine::Material& material = _meshRenderer->material();
    material.SetFloat("_StartPoint", _startPoint);
    // Each amount is written once its flag is set; until then the material keeps its own value.
    if (_isLit) {
        material.SetFloat("_GlowIntensity", _litTimer);
        material.SetFloat("_GradientFill", _litTimer);
    }
    if (_isGroundLit) material.SetFloat("_GroundLitAmount", _groundLitTimer);
}

void ParcelBuildingUnlockedView::Update(float dt) {
    if (_motion.playing) {
        const float end = ParcelBuildingViewMotion::LastKeyTime(*_config, true);
        _motion.timer += dt;
        if (_motion.timer >= end) {
            // Stopping exactly on the last key keeps a long frame from carrying the view past its
            // resting place.
            _motion.timer = end;
            _motion.playing = false;
        }
        _motion.Place(node(), *_config, true, _motion.timer);
    }
    if (_isLit) _litTimer = std::clamp(_litTimer + dt * _litSpeed, 0.0f, 1.0f);
    if (_isGroundLit) _groundLitTimer = std::clamp(_groundLitTimer + dt * _groundLitSpeed, 0.0f, 1.0f);
    if (_isLit || _isGroundLit) ApplyLight();
}

void ParcelBuildingLockedView::Inject(engine::Container& container) { _config = &container.Require<CitiesConfig>(*this); }

// The mirror of the unlocked view: its curve starts in sight and ends hidden, so visible is time
// zero here and hidden is the last key.
void ParcelBuildingLockedView::SetVisible(bool isVisible) {
    _motion.playing = false;
    _motion.timer = isVisible ? 0.0f : ParcelBuildingViewMotion::LastKeyTime(*_config, false);
    _motion.Place(node(), *_config, false, _motion.timer);
}

void ParcelBuildingLockedView::PlayHideAnimation() {
    _motion.playing = true;
    _motion.timer = -StartDelay(*_config);
    _motion.Place(node(), *_config, false, _motion.timer);
}

void ParcelBuildingLockedView::Update(float dt) {
    if (!_motion.playing) return;
    const float end = ParcelBuildingViewMotion::LastKeyTime(*_config, false);
    _motion.timer += dt;
    if (_motion.timer >= end) {
        _motion.timer = end;
        _motion.playing = false;
    }
    _motion.Place(node(), *_config, false, _motion.timer);
}

void ParcelBuilding::Awake() {
    _neonSpots = node().GetComponentsInChildren<ParcelNeonSpot>(true);
    _unlockedView = GetComponentInChildren<ParcelBuildingUnlockedView>(true);
    _lockedView = GetComponentInChildren<ParcelBuildingLockedView>(true);
    // Views may be authored inactive; both are switched on here because from now on their height
    // decides which one shows.
    if (_unlockedView) _unlockedView->node().SetActive(true);
    if (_lockedView) _lockedView->node().SetActive(true);
}

void ParcelBuilding::SetUnlocked(bool isUnlocked) {
    if (_unlockedView) _unlockedView->SetVisible(isUnlocked);
    if (_lockedView) _lockedView->SetVisible(!isUnlocked);
}

// Both views return to the start of their curves and draw separate delays, so the rise may begin
// before the sinking does.
void ParcelBuilding::PlayRevealAnimation() {
    if (_lockedView) _lockedView->PlayHideAnimation();
    if (_unlockedView) _unlockedView->PlayShowAnimation();
}

void ParcelBuilding::SetAsLit(bool skipLightUpAnimation) {
    if (_unlockedView) _unlockedView->SetAsLit(skipLightUpAnimation);
}

void ParcelBuilding::SetAsGroundLit(bool skipLightUpAnimation) {
    if (_unlockedView) _unlockedView->SetAsGroundLit(skipLightUpAnimation);
}

}  // namespace wirecity
