/*
 * Cuts a cable that stays in a laser beam too long, leaves two pieces in its place and asks for
 * the stage to fail after a delay. A segment's start maps its sphere colliders to their cables;
 * the lasers' enter and exit events then keep _hitColliders up to date, and Update turns those
 * hits into timers. _cableDamaged stops further cutting until a restart or a new stage clears it,
 * while _failPending lasts only as long as the delay.
 */
#include "game/obstacles/laser_obstacles_controller.h"

#include <algorithm>
#include <limits>

#include "engine/core/log.h"
#include "engine/data/load_error.h"
#include "engine/physics/collider.h"
#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_registry.h"
#include "game/cables/cable_view.h"
#include "game/cables/damaged_cable.h"
#include "game/colors/electro_color_config.h"
#include "game/colors/electro_colors_config.h"
#include "game/economy/skin_config.h"
#include "game/economy/skins_controller.h"
#include "game/flow/reseting_controller.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_controller.h"
#include "game/flow/stages_controller.h"
#include "game/obstacles/laser_obstacle.h"
#include "game/obstacles/laser_obstacles_config.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(LaserObstaclesController);

void LaserObstaclesController::Inject(engine::Container& container) {
    _config = container.Resolve<LaserObstaclesConfig>();
    _colorsConfig = container.Resolve<ElectroColorsConfig>();
    // Only the laser config is required. The colours may be missing, and the pieces are then set
    // up with a null material.
    if (!_config) throw engine::LoadError(node().Path(), "", "a LaserObstaclesConfig installed in the scene");
}

void LaserObstaclesController::Awake() {
    LaserObstacle::CableLaserEnter.Subscribe<&LaserObstaclesController::OnCableEntered>(this);
    LaserObstacle::CableLaserExit.Subscribe<&LaserObstaclesController::OnCableExited>(this);
    SegmentsController::SegmentStarted.Subscribe<&LaserObstaclesController::OnSegmentStarted>(this);
    SegmentsController::SegmentFinished.Subscribe<&LaserObstaclesController::OnSegmentFinished>(this);
    StagesController::StageStarted.Subscribe<&LaserObstaclesController::OnStageStarted>(this);
    SegmentsController::SegmentsSpawned.Subscribe<&LaserObstaclesController::OnSegmentsSpawned>(this);
    ResetingController::SegmentRestarted.Subscribe<&LaserObstaclesController::OnSegmentRestarted>(this);
    SkinsController::RequestSkinApply.Subscribe<&LaserObstaclesController::OnSkinApplied>(this);
}

void LaserObstaclesController::OnDestroy() {
    LaserObstacle::CableLaserEnter.Unsubscribe<&LaserObstaclesController::OnCableEntered>(this);
    LaserObstacle::CableLaserExit.Unsubscribe<&LaserObstaclesController::OnCableExited>(this);
    SegmentsController::SegmentStarted.Unsubscribe<&LaserObstaclesController::OnSegmentStarted>(this);
    SegmentsController::SegmentFinished.Unsubscribe<&LaserObstaclesController::OnSegmentFinished>(this);
    StagesController::StageStarted.Unsubscribe<&LaserObstaclesController::OnStageStarted>(this);
    SegmentsController::SegmentsSpawned.Unsubscribe<&LaserObstaclesController::OnSegmentsSpawned>(this);
    ResetingController::SegmentRestarted.Unsubscribe<&LaserObstaclesController::OnSegmentRestarted>(this);
    SkinsController::RequestSkinApply.Unsubscribe<&LaserObstaclesController::OnSkinApplied>(this);
}

float LaserObstaclesController::DamageTimerOf(const CableView* cable) const {
    // The const_cast is only there to match the map's key type; the cable is not changed. A cable
    // with no timer reports the full cutting time.
    auto it = _cablesDamageTimers.find(const_cast<CableView*>(cable));
    return it == _cablesDamageTimers.end() ? _config->cutCableTime : it->second;
}

void LaserObstaclesController::OnCableEntered(engine::Collider* collider) {
    // The beams report whatever enters their trigger, so colliders outside the running segment's
    // cables are dropped here. Hits are also frozen while a failure is pending: the cut locks the
    // laser, which raises an exit for each collider it held, and those must not change the list
    // during the damage walk.
    if (_failPending || !_cablesOnSegment.contains(collider)) return;
    if (std::find(_hitColliders.begin(), _hitColliders.end(), collider) == _hitColliders.end()) {
        _hitColliders.push_back(collider);
    }
}

void LaserObstaclesController::OnCableExited(engine::Collider* collider) {
    if (_failPending || !_cablesOnSegment.contains(collider)) return;
    std::erase(_hitColliders, collider);
}

void LaserObstaclesController::OnSegmentStarted(SegmentView* segment, int) {
    if (!segment) return;
    CacheCableColliders(*segment);
    _checkingCollisions = true;
    _currentlyCheckedSegment = segment;
}

void LaserObstaclesController::OnSegmentFinished(SegmentView*, int) {
    _checkingCollisions = false;
    EndCuttingNotice();
}

// The notice is only looked at while a segment runs: one left on would loop its sound forever.
void LaserObstaclesController::EndCuttingNotice() {
    if (!_cuttingInProgress) return;
    _cuttingInProgress = false;
    CuttingInProgress.Raise(false);
}

void LaserObstaclesController::OnStageStarted(int) {
    // This empties the collider map, and only a segment's start fills it again, so StageStarted
    // has to come before SegmentStarted or no hit would count.
    _failPending = false;
    _cableDamaged = false;
    _cablesOnSegment.clear();
    _cablesDamageTimers.clear();
    _cableDictionaryKeys.clear();
    _hitColliders.clear();
}

void LaserObstaclesController::OnSegmentsSpawned(const std::vector<SegmentView*>&) {
    _checkingCollisions = false;
    _currentlyCheckedSegment = nullptr;
    _hiddenCable = nullptr;
    // The pieces are only forgotten here, not destroyed; they were created under the node of the
    // segment that was running.
    _spawnedCables.clear();
    _failPending = false;
    _cableDamaged = false;
    EndCuttingNotice();
    _cablesOnSegment.clear();
    _cablesDamageTimers.clear();
    _cableDictionaryKeys.clear();
    _hitColliders.clear();
}

void LaserObstaclesController::OnSkinApplied(int skinId, SkinConfig* skinConfig) {
    if (skinConfig && skinConfig->type == SkinType::Cable) _currentCableSkinId = skinId;
}

void LaserObstaclesController::CacheCableColliders(SegmentView& segment) {
    _cablesOnSegment.clear();
    _cablesDamageTimers.clear();
    _cableDictionaryKeys.clear();
    _hitColliders.clear();
    for (CableView* cable : segment.node().GetComponentsInChildren<CableView>(true)) {
        for (engine::SphereCollider* collider : cable->node().GetComponentsInChildren<engine::SphereCollider>(true)) {
            // Many colliders can lead to one cable, so a hit on any link counts against the cable
            // as a whole.
            _cablesOnSegment[collider] = cable;
        }
        _cablesDamageTimers[cable] = _config->cutCableTime;
        // The damage walk follows this list. If two cables run out in the same frame, the one
        // added first is cut.
        _cableDictionaryKeys.push_back(cable);
    }
}

void LaserObstaclesController::Update(float dt) {
    if (!_checkingCollisions) return;
    // The failure delay is handled before the damage, so it starts counting on the frame after the
    // cut. The notice also comes before the damage, so it is switched on before a cut can switch
    // it off.
    HandleStageFailure(dt);
    HandleDamagedEvents();
    HandleCableDamaging(dt);
}

void LaserObstaclesController::HandleStageFailure(float dt) {
    if (!_failPending) return;
    _failTimer -= dt;
    if (_failTimer > 0.0f) return;
    // Cleared before the event, so one cut asks for one failure. _cableDamaged stays set, which
    // keeps other cables from being cut in the meantime.
    _failPending = false;
    StageFailRequested.Raise();
}

void LaserObstaclesController::HandleDamagedEvents() {
    // BreakCable has already ended the notice but leaves the hits in the list, so without this
    // return the notice would come back on the next frame.
    if (_cableDamaged) return;
    if (_cuttingInProgress && _hitColliders.empty()) {
        _cuttingInProgress = false;
        CuttingInProgress.Raise(false);
    } else if (!_cuttingInProgress && !_hitColliders.empty()) {
        _cuttingInProgress = true;
        CuttingInProgress.Raise(true);
    }
}

bool LaserObstaclesController::IsHit(const CableView* cable) const {
    for (engine::Collider* collider : _hitColliders) {
        auto it = _cablesOnSegment.find(collider);
        if (it != _cablesOnSegment.end() && it->second == cable) return true;
    }
    return false;
}

void LaserObstaclesController::HandleCableDamaging(float dt) {
    if (_cableDamaged) return;
    // The walk goes on after a cut, so the other cables' timers and warnings stand as they are
    // at that frame; only one cable is cut, since a restart brings back one.
    for (CableView* cable : _cableDictionaryKeys) {
        float& timer = _cablesDamageTimers[cable];
        // With a cutting time of 3 seconds, 2 seconds in the beam leave 1, and one frame outside
        // puts it back to 3. Several links hit at once still cost a single dt.
        timer = IsHit(cable) ? timer - dt : _config->cutCableTime;
        if (timer <= 0.0f && !_cableDamaged) BreakCable(*cable);
        // The exact float comparison works because an untouched cable's timer is assigned this
        // very value.
        cable->ToggleWarningBlink(timer != _config->cutCableTime);
    }
}

void LaserObstaclesController::BreakCable(CableView& cable) {
    // Set before the cable is hidden and the event raised, since both can lead to exits that
    // OnCableExited must ignore. Handlers of the events below must not clear the cable lists,
    // because HandleCableDamaging is still walking them.
    _failPending = true;
    _cableDamaged = true;
    _failTimer = _config->failWaitDelay;
    SpawnCablePieces(cable);
    cable.node().SetActive(false);
    _hiddenCable = &cable;
    CableDamaged.Raise(&cable);
    _cuttingInProgress = false;
    CuttingInProgress.Raise(false);
}

void LaserObstaclesController::SpawnCablePieces(CableView& cable) {
    for (DamagedCable* piece : _spawnedCables) scene().Destroy(piece->node());
    _spawnedCables.clear();
    const std::vector<engine::Node*>& nodes = cable.GetCableJointsTransforms();
    if (nodes.empty() || !_currentlyCheckedSegment) return;

    engine::Node* cutNode = nullptr;
    // The list keeps the order of entry, so the cut falls at the earliest hit on this cable that
    // is still in a beam.
    for (engine::Collider* collider : _hitColliders) {
        auto it = _cablesOnSegment.find(collider);
        if (it != _cablesOnSegment.end() && it->second == &cable) {
            cutNode = &collider->node();
            break;
        }
    }
    auto cut = std::find(nodes.begin(), nodes.end(), cutNode);
    if (cut == nodes.end() && cutNode) {
        // A collider below a chain node rather than on it: cut at the nearest node.
        float best = std::numeric_limits<float>::max();
        for (auto it = nodes.begin(); it != nodes.end(); ++it) {
            const float d = glm::length((*it)->position() - cutNode->position());
            if (d < best) best = d, cut = it;
        }
    }
    // With no hit to go by, the cable is cut in the middle: index 2 of five nodes. The list is not
    // empty here, so cut now points at a real node, as cut + 1 below needs.
    if (cut == nodes.end()) cut = nodes.begin() + std::ptrdiff_t(nodes.size() / 2);

    // Both pieces include the cut node and run from an end of the cable towards it. Five nodes cut
    // at index 2 give 0, 1, 2 and 4, 3, 2.
    std::vector<engine::Node*> pieceA(nodes.begin(), cut + 1);
    std::vector<engine::Node*> pieceB(cut, nodes.end());
    std::reverse(pieceB.begin(), pieceB.end());

    const engine::TemplateRef& prefab = _config->GetDamagedCablePrefabForSkinId(_currentCableSkinId);
    ElectroColorConfig* empty = _colorsConfig ? _colorsConfig->GetEmptyColor() : nullptr;
    const engine::Material* material = empty ? empty->GetMaterialForCableSkin(cable.GetCurrentSkinId()) : nullptr;
    if (prefab.empty()) {
        engine::Log::Error("LaserObstaclesController: no damaged-cable template for cable skin " +
                           std::to_string(_currentCableSkinId));
        // The cut still counts without pieces: BreakCable goes on to hide the cable and start the
        // failure delay.
        return;
    }
    for (const auto& [points, inverted] : {std::pair{&pieceA, true}, std::pair{&pieceB, false}}) {
        engine::Node& copy = scene().Instantiate(prefab.path, &_currentlyCheckedSegment->node());
        auto* piece = copy.GetComponent<DamagedCable>();
        if (!piece) {
            engine::Log::Error("LaserObstaclesController: " + prefab.path + " has no DamagedCable on its root");
            scene().Destroy(copy);
            continue;
        }
        piece->SetUp(*points, inverted, material);
        _spawnedCables.push_back(piece);
    }
}

void LaserObstaclesController::OnSegmentRestarted(bool) {
    // A restart with no cut cable leaves the timers and hits alone.
    if (!_hiddenCable) return;
    _hiddenCable->node().SetActive(true);
    _hiddenCable->ToggleWarningBlink(false);
    _hiddenCable = nullptr;
    for (DamagedCable* piece : _spawnedCables) scene().Destroy(piece->node());
    _spawnedCables.clear();
    // Checking may have stopped when the segment finished. The collider map is still filled, so
    // cutting can resume without another segment start.
    _checkingCollisions = true;
    _failPending = false;
    _cableDamaged = false;
    _hitColliders.clear();
}

}  // namespace wirecity
