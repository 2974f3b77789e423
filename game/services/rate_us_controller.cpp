/*
 * Listens for finished stages and asks the SDK for its rating prompt on wins at fixed stage ids.
 */
#include "game/services/rate_us_controller.h"

#include <cstdint>

#include "engine/scene/container.h"
#include "engine/scene/type_registry.h"
#include "game/flow/stages_controller.h"
#include "game/platform/publisher_sdk.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(RateUsController);

void RateUsController::Inject(engine::Container& container) { _sdk = &container.Require<PublisherSdk>(*this); }

void RateUsController::Awake() { StagesController::StageFinished.Subscribe<&RateUsController::OnStageFinished>(this); }

void RateUsController::OnDestroy() {
    StagesController::StageFinished.Unsubscribe<&RateUsController::OnStageFinished>(this);
}

void RateUsController::OnStageFinished(int stageId, bool success) {
    // Ids count from zero, so ids 4, 9 and 14 prompt; winning one of them again prompts again.
    // Widening to 64 bits keeps the addition from overflowing at the largest int.
    if (success && stageId != 0 && (int64_t{stageId} + 1) % 5 == 0) _sdk->ShowRateUsPopup();
}

}  // namespace wirecity
