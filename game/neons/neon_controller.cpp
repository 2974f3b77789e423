/*
 * Keeps at most one neon sign in the scene and lights it as the stage is played. A city's request
 * replaces the current sign; the segments created for a stage give the count against which each
 * finished segment is measured, and a won stage lights the sign fully. The handlers share the
 * spawned view, and do nothing to the lights while it is null.
 */
#include "game/neons/neon_controller.h"

#include "engine/core/log.h"
#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_registry.h"
#include "engine/storage/key_value_store.h"
#include "game/cities/cities_controller.h"
#include "game/flow/segments_controller.h"
#include "game/flow/stages_controller.h"
#include "game/neons/neon_view.h"
#include "game/neons/neons_config.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(NeonController);

namespace {
constexpr const char* kNeonSignKey = "DEBUG_NEONSIGN";
}  // namespace

void NeonController::Inject(engine::Container& container) {
    _config = container.Resolve<NeonsConfig>();
    _store = container.Resolve<engine::KeyValueStore>();
}

void NeonController::Awake() {
    CitiesController::NeonForCityRequested.Subscribe<&NeonController::OnNeonSpawnRequested>(this);
    SegmentsController::SegmentsForStageCreated.Subscribe<&NeonController::OnStageSpawnRequested>(this);
    SegmentsController::SegmentFinished.Subscribe<&NeonController::OnSegmentFinished>(this);
    StagesController::StageFinished.Subscribe<&NeonController::OnStageFinished>(this);
}

void NeonController::OnDestroy() {
    // The events are static, so a subscription left behind would still point at this component
    // after its destruction.
    CitiesController::NeonForCityRequested.Unsubscribe<&NeonController::OnNeonSpawnRequested>(this);
    SegmentsController::SegmentsForStageCreated.Unsubscribe<&NeonController::OnStageSpawnRequested>(this);
    SegmentsController::SegmentFinished.Unsubscribe<&NeonController::OnSegmentFinished>(this);
    StagesController::StageFinished.Unsubscribe<&NeonController::OnStageFinished>(this);
}

void NeonController::OnNeonSpawnRequested(NeonConfig* neonConfig) {
    if (!_config) return;
    // A stored id takes the place of the requested sign; an unknown one only logs a warning and
    // the request stands.
    if (_store && _store->HasKey(kNeonSignKey)) {
        const std::string wanted = _store->GetString(kNeonSignKey);
        if (NeonConfig* found = _config->FindById(wanted)) {
            neonConfig = found;
        } else {
            engine::Log::Warning("NeonController: no sign has the id \"" + wanted + "\" of DEBUG_NEONSIGN");
        }
    }
    // The old sign goes before the new one is checked, so a request that fails below leaves no
    // sign at all.
    if (_spawnedNeon) {
        scene().Destroy(_spawnedNeon->node());
        _spawnedNeon = nullptr;
    }
    if (!neonConfig || neonConfig->view.empty()) {
        engine::Log::Error("NeonController: no sign to build for this stage");
        return;
    }
    engine::Node& node = scene().Instantiate(neonConfig->view.path, nullptr, _config->spawnPosition);
    node.SetRotation(engine::QuatFromEulerDegrees(_config->spawnRotation));
    node.SetLocalScale(_config->spawnScale);
    _spawnedNeon = node.GetComponent<NeonView>();
    if (!_spawnedNeon) {
        engine::Log::Error("NeonController: " + neonConfig->view.path + " has no NeonView on its root");
        scene().Destroy(node);
        return;
    }
    _spawnedNeon->Initialize(nullptr, false);
    // Raised only once the sign is built and initialized, and with the config really used, which
    // the stored id may have changed.
    NeonSpawned.Raise(neonConfig);
}

void NeonController::OnStageSpawnRequested(int, StageConfig*, const std::vector<SegmentView*>& segments) {
    _segmentsAmount = int(segments.size());
}

void NeonController::OnSegmentFinished(SegmentView*, int segmentId) {
    // Partial lighting happens only while the camera key is in the store; the count check also
    // keeps the division below from a zero divisor.
    if (!_spawnedNeon || !_store || !_store->HasKey(kNeonCameraKey) || _segmentsAmount <= 0) return;
    // Ids count from 0: of four segments, id 0 gives 0.25 and id 3 gives 1. The share follows the
    // id, not how many segments are done.
    _spawnedNeon->LightUpPartialy(float(segmentId + 1) / float(_segmentsAmount));
}

void NeonController::OnStageFinished(int, bool success) {
    if (success && _spawnedNeon) _spawnedNeon->LightUp();
}

}  // namespace wirecity
