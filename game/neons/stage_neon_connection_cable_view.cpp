/*
 * Shows the long cables between a stage's segments and its sign and lights them when play
 * succeeds. When segments are spawned, the controller shows the sets whose number of cables fits
 * the stage and hides the others. A shown set has each cable's bundle attached to its segment and
 * its colour cleared. Each cable then takes its material when its segment starts and lights up
 * when the segment or the whole stage is finished, depending on the debug key.
 */
#include "game/neons/stage_neon_connection_cable_view.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/container.h"
#include "engine/scene/type_registry.h"
#include "engine/storage/key_value_store.h"
#include "game/colors/electro_colors_config.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_controller.h"
#include "game/flow/stages_controller.h"
#include "game/neons/neon_wire_path.h"
#include "game/neons/neons_config.h"
#include "game/neons/segment_neon_connector.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(StageNeonConnectionCableView);
ENGINE_REGISTER_COMPONENT(StageNeonConnectionCablesSet);
ENGINE_REGISTER_COMPONENT(StageNeonConnectionCablesController);

void StageNeonConnectionCableView::Inject(engine::Container& container) {
    _config = container.Resolve<ElectroColorsConfig>();
    _neonsConfig = container.Resolve<NeonsConfig>();
    _store = container.Resolve<engine::KeyValueStore>();
}

void StageNeonConnectionCableView::Awake() {
    _neonConnector = GetComponentInChildren<SegmentNeonConnector>(true);
    _connectorTransform = _neonConnector ? &_neonConnector->node() : nullptr;
    // The bones are laid only here, so they don't follow if either end moves later.
    if (_connectorTransform && EndPoint) LayAlongArc(bones, _connectorTransform->position(), EndPoint->position(), arcHeight);
}

void StageNeonConnectionCableView::OnEnable() {
    // The flag keeps a repeated enable from subscribing twice, which would handle each event
    // twice.
    if (_subscribed) return;
    SegmentsController::SegmentStarted.Subscribe<&StageNeonConnectionCableView::OnSegmentStarted>(this);
    SegmentsController::SegmentFinished.Subscribe<&StageNeonConnectionCableView::OnSegmentFinished>(this);
    StagesController::StageFinished.Subscribe<&StageNeonConnectionCableView::OnStageFinished>(this);
    _subscribed = true;
}

void StageNeonConnectionCableView::OnDisable() {
    if (!_subscribed) return;
    SegmentsController::SegmentStarted.Unsubscribe<&StageNeonConnectionCableView::OnSegmentStarted>(this);
    SegmentsController::SegmentFinished.Unsubscribe<&StageNeonConnectionCableView::OnSegmentFinished>(this);
    StagesController::StageFinished.Unsubscribe<&StageNeonConnectionCableView::OnStageFinished>(this);
    _subscribed = false;
}

bool StageNeonConnectionCableView::IsNeonCameraDebug() const { return _store && _store->HasKey("DEBUG_NEONCAMERA"); }

void StageNeonConnectionCableView::ResetColorToBlack() {
    // Stops a fill still running, which would otherwise go on writing its distance to the cleared
    // cable.
    _animating = false;
    _distance = 0.0f;
    if (!cableRenderer || !_config) return;
    if (const ElectroColorConfig* empty = _config->GetEmptyColor()) {
        cableRenderer->SetSharedMaterial(empty->GetMaterialForType(ElectroColorType::NeonCable));
    }
}

void StageNeonConnectionCableView::OnSegmentStarted(SegmentView* segment, int segmentId) {
    if (segmentId != segmentIndex || !segment) return;
    const ElectroColorConfig* color = segment->GetOutputColor();
    // Kept for later, because lighting happens after the segment or stage is finished. Without an
    // output colour it is null and the cable is never started.
    _neonCableMaterial = color ? color->GetMaterialForType(ElectroColorType::NeonCable) : nullptr;
}

void StageNeonConnectionCableView::OnSegmentFinished(SegmentView*, int segmentId) {
    if (segmentId != segmentIndex) return;
    // The short cables light with their own segment in both modes; only the long cable's moment
    // depends on the debug key.
    if (_neonConnector) _neonConnector->LitUpAllCables();
    // A start below zero holds the light back: with a move time of 0.75 s, going from -0.5 to 0
    // takes 0.375 s after the random delay.
    if (IsNeonCameraDebug()) StartLighting(-0.5f);
}

void StageNeonConnectionCableView::OnStageFinished(int, bool success) {
    // With the debug key set each cable was already started by its own segment, so the stage's end
    // must not start it again.
    if (success && !IsNeonCameraDebug()) StartLighting(0.0f);
}

void StageNeonConnectionCableView::StartLighting(float startTimer) {
    if (!_connectorTransform || !EndPoint) return;
    // The reach is the straight distance plus 1, so ends 6 apart give 7.
    LitAnimation(glm::distance(_connectorTransform->position(), EndPoint->position()) + 1.0f, startTimer);
}

void StageNeonConnectionCableView::LitAnimation(float maxDistance, float startTimer) {
    if (!cableRenderer || !_neonCableMaterial) return;
    cableRenderer->SetSharedMaterial(_neonCableMaterial);
    engine::Material& m = cableRenderer->material();
    if (_connectorTransform) m.SetVector("_PointPosition", engine::Vec4(_connectorTransform->position(), 0.0f));
    _maxDistance = maxDistance;
    _startTimer = startTimer;
    _animating = true;
    // This method only prepares the run; the timers are set in the next Update, where the neon
    // settings are known to be present.
    _firstStep = true;
}

void StageNeonConnectionCableView::Update(float dt) {
    if (!_animating || !cableRenderer || !_neonsConfig) return;
    engine::Material& m = cableRenderer->material();
    if (_firstStep) {
        _firstStep = false;
        _fillTimer = _startTimer;
        // Drawn anew for each run, so cables started by the same event don't all fill at once.
        _delayTimer = engine::Random::Range(_neonsConfig->electricityMoveDelayMin, _neonsConfig->electricityMoveDelayMax);
        _distance = 0.0f;
        m.SetFloat("_Distance", _distance);
    }
    // Matters only for a run started at 1 or more, since a normal fill is ended at the bottom of
    // the step that completes it.
    if (_fillTimer >= 1.0f) {
        _animating = false;
        return;
    }
    if (_delayTimer > 0.0f) {
        // The frame that uses up the delay doesn't fill yet; filling begins on the next one.
        _delayTimer -= dt;
    } else {
        _fillTimer += dt / _neonsConfig->electricityMoveTime;
        // Negative progress is clamped to no light and anything past 1 to the full reach, so the
        // last step writes exactly the maximum. With a maximum of 7, a timer of 0.5 gives 3.5.
        _distance = _maxDistance * std::clamp(_fillTimer, 0.0f, 1.0f);
        m.SetFloat("_Distance", _distance);
    }
    if (_fillTimer >= 1.0f) _animating = false;
}

void StageNeonConnectionCablesSet::Collect() {
    // The controller asks for the count before it shows the set, so either call may be the first
    // to collect. Cables added afterwards are not noticed.
    if (_collected) return;
    _cables = node().GetComponentsInChildren<StageNeonConnectionCableView>(true);
    _collected = true;
}

size_t StageNeonConnectionCablesSet::GetConnectedCablesAmount() {
    Collect();
    return _cables.size();
}

void StageNeonConnectionCablesSet::ShowAndAttach(const std::vector<SegmentView*>& segments) {
    Collect();
    // Comes before the cables are prepared, as they subscribe to the segment events in OnEnable.
    node().SetActive(true);
    for (StageNeonConnectionCableView* cable : _cables) {
        const int index = cable->segmentIndex;
        // The negative check must come first, because the cast would turn -1 into a huge index. A
        // cable with no matching segment is logged and left as it was, and the rest are still
        // attached.
        if (index < 0 || size_t(index) >= segments.size()) {
            engine::Log::Error("StageNeonConnectionCablesSet: " + cable->node().Path() + " serves segment " + std::to_string(index) +
                               " of a stage of " + std::to_string(segments.size()));
            continue;
        }
        if (SegmentNeonConnector* connector = cable->neonConnector()) connector->AttachCablesToTargetsInSegment(segments[size_t(index)]);
        // Clears the colour left from an earlier stage, as a set can be shown again.
        cable->ResetColorToBlack();
    }
}

void StageNeonConnectionCablesSet::Hide() { node().SetActive(false); }

void StageNeonConnectionCablesController::Awake() {
    _cableSets = node().GetComponentsInChildren<StageNeonConnectionCablesSet>(true);
    SegmentsController::SegmentsSpawned.Subscribe<&StageNeonConnectionCablesController::OnSegmentsSpawned>(this);
}

void StageNeonConnectionCablesController::OnDestroy() {
    SegmentsController::SegmentsSpawned.Unsubscribe<&StageNeonConnectionCablesController::OnSegmentsSpawned>(this);
}

void StageNeonConnectionCablesController::OnSegmentsSpawned(const std::vector<SegmentView*>& segments) {
    for (StageNeonConnectionCablesSet* set : _cableSets) {
        // The count must match exactly: a stage of 3 segments shows every set of 3 cables, and if
        // there is none, all sets are hidden.
        if (set->GetConnectedCablesAmount() == segments.size()) {
            set->ShowAndAttach(segments);
        } else {
            set->Hide();
        }
    }
}

}  // namespace wirecity
