/*
 * Runs one short cable from its bundle to a power box and spreads light along it. ResetCable frees
 * and hides the cable; ActivateAndAttachToTarget stores the box and its board, places the free tip
 * and lays the links. Update then eases the tip to the box, lays the links again whenever their
 * way has changed, and widens the light once LitUp was called. The board's bounds choose the way:
 * around the board when there are any, otherwise an arc.
 */
#include "game/neons/segment_target_to_neon_cable.h"

#include <algorithm>

#include "engine/scene/container.h"
#include "engine/scene/layers.h"
#include "engine/scene/type_registry.h"
#include "game/colors/electro_color_config.h"
#include "game/colors/electro_color_target.h"
#include "game/flow/segment_view.h"
#include "game/neons/neon_wire_path.h"
#include "game/neons/neons_config.h"
#include "game/neons/segment_neon_connector.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(SegmentTargetToNeonCable);

namespace {

// The board's floor and walls: what the segment draws on the floor and bounds layers.
engine::Bounds BoardOf(const ElectroColorTarget& target) {
    engine::Bounds board;
    const SegmentView* segment = target.GetComponentInParent<SegmentView>();
    if (!segment) return board;
    const auto floor = engine::Layers::IndexOf("StageFloor");
    const auto walls = engine::Layers::IndexOf("StageBounds");
    for (engine::Renderer* renderer : segment->node().GetComponentsInChildren<engine::Renderer>(true)) {
        const int layer = renderer->node().layer();
        if (layer != floor && layer != walls) continue;
        // Each mesh's bounds go through its draw matrix first, so that all are merged in one
        // space. Renderers without a mesh add nothing, and if none adds anything the cable falls
        // back to the arc.
        if (const engine::Mesh* mesh = renderer->DrawMesh()) board.Encapsulate(mesh->bounds().Transformed(renderer->DrawMatrix()));
    }
    return board;
}

}  // namespace

void SegmentTargetToNeonCable::Inject(engine::Container& container) { _neonsConfig = container.Resolve<NeonsConfig>(); }

void SegmentTargetToNeonCable::Initialize() {
    // Called from both reset and attach, whichever comes first; the child bodies and the renderer
    // are looked up just once.
    if (_isInitialized) return;
    _allRigidbodies = node().GetComponentsInChildren<engine::RigidBody>(true);
    _cableRenderer = GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
    _connector = GetComponentInParent<SegmentNeonConnector>();
    _isInitialized = true;
}

void SegmentTargetToNeonCable::ResetCable() {
    Initialize();
    connected = false;
    _connectedPowerBox = nullptr;
    _targetTransform = nullptr;
    _board = engine::Bounds{};
    _laidWay.clear();
    _litUp = false;
    _litUpDistance = 0.0f;
    // Starts the countdown to freezing again, so a reused cable gets the full time.
    _shutDownPhysicsTimer = _neonsConfig ? _neonsConfig->shutDownPhysicsTime : 0.0f;
    for (engine::RigidBody* body : _allRigidbodies) {
        // The tips are placed by code, so their bodies are not handed back to physics here as the
        // others are.
        const bool tip = (baseTip && &body->node() == baseTip) || (attachableTip && &body->node() == attachableTip);
        if (!tip) body->isKinematic = false;
    }
    node().SetActive(false);
}

void SegmentTargetToNeonCable::ActivateAndAttachToTarget(ElectroColorTarget* electroTarget) {
    Initialize();
    connected = true;
    node().SetActive(true);
    _connectedPowerBox = electroTarget;
    _targetTransform = electroTarget ? electroTarget->neonCableAttachementPoint : nullptr;
    _board = electroTarget ? BoardOf(*electroTarget) : engine::Bounds{};
    // Forgetting the old way makes LayLinks place the links even if the new way happens to be the
    // same.
    _laidWay.clear();
    // On a board the free tip sets out from under the far wall, so the cable runs out along the
    // side towards its box instead of sweeping over the board from wherever it was.
    if (!_board.empty && _targetTransform && attachableTip) {
        const engine::Vec3 target = _targetTransform->position();
        attachableTip->SetPosition({target.x, _board.min.y, _board.max.z});
    }
    // Has to follow the tip's move above, as both the way and the light's starting point are read
    // from the tip.
    LayLinks();
    SetLitMaterial();
}

void SegmentTargetToNeonCable::LayLinks() {
    if (!baseTip || !attachableTip || links.empty()) return;
    // The links stay where they were laid while the way they follow stays the same.
    std::vector<engine::Vec3> way = _board.empty
                                        ? std::vector<engine::Vec3>{baseTip->position(), attachableTip->position()}
                                        : RouteAroundBoard();
    // Only the corners are compared, so a change of cornerRadius or arcHeight alone does not move
    // links already laid.
    if (way == _laidWay) return;
    if (!_board.empty) {
        LayAlongRoundedPath(links, way, cornerRadius);
    } else {
        LayAlongArc(links, way[0], way[1], std::max(arcHeight, 0.0f));
    }
    _laidWay = std::move(way);
}

void SegmentTargetToNeonCable::LitUp() {
    if (!_isInitialized || !_connectedPowerBox) return;
    _litUp = true;
    // Applied again so the light starts from where the tip has moved to since it was attached.
    SetLitMaterial();
}

// The box's colour, lit from where the free tip is now as far as the light has spread.
void SegmentTargetToNeonCable::SetLitMaterial() {
    if (!_cableRenderer || !_connectedPowerBox || !_connectedPowerBox->expectedColor) return;
    _cableRenderer->SetSharedMaterial(_connectedPowerBox->expectedColor->GetMaterialForType(ElectroColorType::NeonCable));
    // Fetched after the shared material is swapped, so the values go to the material now in use.
    engine::Material& m = _cableRenderer->material();
    const engine::Vec3 tip = attachableTip ? attachableTip->position() : node().position();
    m.SetVector("_PointPosition", engine::Vec4(tip, 0.0f));
    m.SetFloat("_Distance", _litUpDistance);
}

void SegmentTargetToNeonCable::Update(float dt) {
    if (!_neonsConfig) return;
    if (_shutDownPhysicsTimer > 0.0f) {
        _shutDownPhysicsTimer -= dt;
        // Reached only while the timer was still above zero, so the bodies are frozen once per
        // reset.
        if (_shutDownPhysicsTimer <= 0.0f) {
            for (engine::RigidBody* body : _allRigidbodies) body->isKinematic = true;
        }
    }
    if (_targetTransform && attachableTip) {
        // A share of the remaining way, so the tip slows as it gets near: speed 3 and a 0.02 s
        // frame give 0.06. The clamp keeps a long frame from overshooting the box.
        const float move = std::clamp(dt * _neonsConfig->segmentCableMoveSpeed, 0.0f, 1.0f);
        const float turn = std::clamp(dt * _neonsConfig->segmentCableRotateSpeed, 0.0f, 1.0f);
        attachableTip->SetPositionAndRotation(glm::mix(attachableTip->position(), _targetTransform->position(), move),
                                              glm::slerp(attachableTip->rotation(), _targetTransform->rotation(), turn));
    }
    // A board not in play is hidden, and the wiring led round it goes with it.
    if (_cableRenderer && _connectedPowerBox && &_cableRenderer->node() != &node()) {
        const bool shown = _connectedPowerBox->node().activeInHierarchy();
        if (_cableRenderer->node().activeSelf() != shown) _cableRenderer->node().SetActive(shown);
    }
    // Comes after the tip has moved, so the links follow it in the same frame.
    LayLinks();
    if (_litUp) {
        _litUpDistance += dt * _neonsConfig->litUpSpeed;
        if (_cableRenderer) _cableRenderer->material().SetFloat("_Distance", _litUpDistance);
    }
}

float SegmentTargetToNeonCable::Side() const {
    const float middle = _board.center().x;
    // The box's position is used before the tip's, so the side doesn't flip while the tip is still
    // travelling.
    const float x = _targetTransform ? _targetTransform->position().x : attachableTip ? attachableTip->position().x : middle;
    if (x != middle) return x > middle ? 1.0f : -1.0f;
    // A box exactly in the middle goes to the side its base tip is on, and to the right if that
    // doesn't decide it.
    return baseTip && baseTip->position().x < middle ? -1.0f : 1.0f;
}

// Cables on one side nest: the one from the box furthest back runs nearest the wall, so no two
// cross where they can be seen.
int SegmentTargetToNeonCable::Lane() const {
    if (!_connector || !_targetTransform) return 0;
    const float side = Side();
    const float z = _targetTransform->position().z;
    int lane = 0;
    bool before = true;
    for (const SegmentTargetToNeonCable* other : _connector->cables()) {
        if (other == this) {
            before = false;
            continue;
        }
        // Only cables that are themselves led around a board on this side take up a lane. Cables
        // attached later can push this one outwards, which the next LayLinks picks up through the
        // changed way.
        if (!other->connected || !other->_targetTransform || other->_board.empty || other->Side() != side) continue;
        const float otherZ = other->_targetTransform->position().z;
        // Boxes at z 5, 3 and 1 on one side get lanes 0, 1 and 2. At equal z the cable listed
        // earlier takes the inner lane, so two never share one.
        if (otherZ > z || (otherZ == z && before)) ++lane;
    }
    return lane;
}

std::vector<engine::Vec3> SegmentTargetToNeonCable::RouteAroundBoard() const {
    // Both tips must be set; LayLinks checks that before it asks for a way.
    const engine::Vec3 base = baseTip->position();
    const engine::Vec3 tip = attachableTip->position();
    const float radius = _cableRenderer ? _cableRenderer->radius : 0.0f;
    // The cable's own radius is added to a small gap, so its upper surface stays below the floor.
    const float under = _board.min.y - radius - 0.005f;
    // With the default spacing lane 0 runs 0.25 outside the walls and lane 2 runs 0.49. The same
    // distance is used behind the far wall, so the lanes stay nested round the corner.
    const float out = wallClearance + float(Lane()) * laneSpacing;
    const float x = Side() > 0.0f ? _board.max.x + out : _board.min.x - out;
    const float behind = _board.max.z + out;
    // In order: the bundle, down behind the far wall, across to the chosen side, forward to the
    // tip's depth, then in under the floor.
    return {base, {base.x, under, behind}, {x, under, behind}, {x, under, tip.z}, {tip.x, under, tip.z}};
}

}  // namespace wirecity
