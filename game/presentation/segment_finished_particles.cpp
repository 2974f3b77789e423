/*
 * Plays a particle burst a short random time after a segment is finished. The event handler picks
 * the colour and arms a timer, and Update counts it down and fires once.
 */
#include "game/presentation/segment_finished_particles.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/render/particle_system.h"
#include "engine/scene/container.h"
#include "engine/scene/type_registry.h"
#include "engine/storage/key_value_store.h"
#include "game/colors/electro_color_config.h"
#include "game/colors/electro_color_target.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_controller.h"
#include "game/neons/neons_config.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(SegmentFinishedParticleSystemController);

void SegmentFinishedParticleSystemController::Inject(engine::Container& container) {
    // Required rather than resolved, as the handler uses the store without a null test.
    _store = &container.Require<engine::KeyValueStore>(*this);
}

void SegmentFinishedParticleSystemController::Awake() {
    _particleSystem = GetComponent<engine::ParticleSystem>();
    SegmentsController::SegmentFinished.Subscribe<&SegmentFinishedParticleSystemController::OnSegmentFinished>(this);
}

void SegmentFinishedParticleSystemController::OnDestroy() {
    SegmentsController::SegmentFinished.Unsubscribe<&SegmentFinishedParticleSystemController::OnSegmentFinished>(
        this);
}

void SegmentFinishedParticleSystemController::OnSegmentFinished(SegmentView* segment, int) {
    // While this key exists, finished segments arm no burst at all.
    if (_store->HasKey(kNeonCameraKey)) return;
    if (useSegmentColor && segment && _particleSystem) {
        const auto& targets = segment->GetTargetsInSegment();
        // A segment without power boxes keeps the emitter's own colour rather than failing.
        if (!targets.empty()) {
            // Keeps the index in range: with three targets, -1 gives 0 and 5 gives 2. The lower
            // bound comes before the cast, since -1 as size_t is huge and would select the last
            // target.
            const size_t index = std::min(static_cast<size_t>(std::max(colorIndex, 0)), targets.size() - 1);
            if (const ElectroColorConfig* color = targets[index]->expectedColor) {
                _particleSystem->startColor = color->particlesColor;
            }
        }
    }
    _triggerTimer = engine::Random::Range(_minTriggerTime, _maxTriggerTime);
    // A second segment finished during the wait draws a new delay and still yields a single burst.
    _pending = true;
}

void SegmentFinishedParticleSystemController::Update(float dt) {
    if (!_pending) return;
    _triggerTimer -= dt;
    if (_triggerTimer > 0.0f) return;
    _pending = false;
    if (_particleSystem) _particleSystem->Play();
}

}  // namespace wirecity
