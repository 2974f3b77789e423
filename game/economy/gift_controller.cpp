/*
 * Offers a gift of gold after a won stage once enough stages have passed since the last gift, and
 * tracks which reward of the repeating list comes next. A finished stage raises the ready event,
 * the gift windows then ask to open, claim or miss the gift, and a claim goes out as an advert
 * request whose approval comes back through AdsController. Taken and missed gifts both end in
 * ProgressToNextGift, which moves and stores the two saved counters. The amount is worked out from
 * the current counter each time, so events must be raised before that counter moves.
 */
#include "game/economy/gift_controller.h"

#include <string>

#include "engine/core/log.h"
#include "engine/data/load_error.h"
#include "engine/scene/container.h"
#include "engine/scene/type_registry.h"
#include "engine/storage/key_value_store.h"
#include "game/flow/stages_controller.h"
#include "game/services/ads_controller.h"
#include "game/ui/gift_window.h"

namespace wirecity {

ENGINE_REGISTER_ASSET(GiftConfig);
ENGINE_REGISTER_COMPONENT(GiftInstaller);
ENGINE_REGISTER_COMPONENT(GiftController);

namespace {
constexpr const char* kClaimStageKey = "giftClaimStageID";
constexpr const char* kOpenedKey = "giftsOpeend";
}  // namespace

// Checks the config before registering it, so the controller can count on an interval of at least
// 1 and on amounts of 0 or more. An empty goldRewards list passes, and GetGoldAmountInCurrentGift
// answers it with 0.
void GiftInstaller::InstallBindings(engine::Container& container) {
    if (!giftConfig) throw engine::LoadError(node().Path(), "/GiftInstaller/giftConfig", "a GiftConfig");
    if (giftConfig->stagesInterval < 1) {
        throw engine::LoadError(giftConfig->resourcePath(), "/stagesInterval", "an interval of 1 stage or more");
    }
    for (size_t i = 0; i < giftConfig->goldRewards.size(); ++i) {
        if (giftConfig->goldRewards[i] < 0) {
            throw engine::LoadError(giftConfig->resourcePath(), "/goldRewards/" + std::to_string(i),
                                    "an amount of 0 or more");
        }
    }
    container.Register(*giftConfig);
}

void GiftController::Inject(engine::Container& container) {
    _config = &container.Require<GiftConfig>(*this);
    _store = &container.Require<engine::KeyValueStore>(*this);
}

void GiftController::Awake() {
    // With no gift taken yet the stage reads as -1, so at an interval of 5 the first stage id that
    // qualifies is -1 + 5 = 4.
    _lastClaimedStageId = _store->GetInt(kClaimStageKey, -1);
    _openedGiftsAmount = _store->GetInt(kOpenedKey, 0);
    if (_lastClaimedStageId < -1) {
        engine::Log::Warning("GiftController: the saved \"giftClaimStageID\" is " + std::to_string(_lastClaimedStageId) +
                             ", before the first stage; reading it as -1");
        _lastClaimedStageId = -1;
    }
    // The count is later cast to size_t, where a negative number becomes huge and would pick an
    // unrelated reward.
    if (_openedGiftsAmount < 0) {
        engine::Log::Warning("GiftController: the saved \"giftsOpeend\" is " + std::to_string(_openedGiftsAmount) +
                             ", below zero; reading it as 0");
        _openedGiftsAmount = 0;
    }
    StagesController::StageFinished.Subscribe<&GiftController::OnStageFinished>(this);
    GiftReadyButton::OpenGiftRequested.Subscribe<&GiftController::OnOpenGiftRequested>(this);
    GiftClaimWindow::GiftClaimRequested.Subscribe<&GiftController::OnGiftClaimRequested>(this);
    GiftClaimWindow::GiftMissRequested.Subscribe<&GiftController::OnGiftMissRequested>(this);
    AdsController::GiftOfGoldForAdApproved.Subscribe<&GiftController::OnGiftOfGoldAdWatched>(this);
}

void GiftController::OnDestroy() {
    StagesController::StageFinished.Unsubscribe<&GiftController::OnStageFinished>(this);
    GiftReadyButton::OpenGiftRequested.Unsubscribe<&GiftController::OnOpenGiftRequested>(this);
    GiftClaimWindow::GiftClaimRequested.Unsubscribe<&GiftController::OnGiftClaimRequested>(this);
    GiftClaimWindow::GiftMissRequested.Unsubscribe<&GiftController::OnGiftMissRequested>(this);
    AdsController::GiftOfGoldForAdApproved.Unsubscribe<&GiftController::OnGiftOfGoldAdWatched>(this);
}

int GiftController::GetGoldAmountInCurrentGift() const {
    const auto& rewards = _config->goldRewards;
    // Also keeps the remainder below from dividing by zero.
    if (rewards.empty()) return 0;
    // Wraps around the list: with 3 rewards and 7 gifts behind the player, 7 % 3 = 1 picks the
    // second reward.
    return rewards[static_cast<size_t>(_openedGiftsAmount) % rewards.size()];
}

void GiftController::OnStageFinished(int stageId, bool success) {
    // Compared in 64 bits: a saved stage id near the largest integer must not wrap.
    if (!success || int64_t{stageId} < int64_t{_lastClaimedStageId} + _config->stagesInterval) return;
    // Kept in memory only; it reaches the store when the gift is taken or missed.
    _currentStageId = stageId;
    GiftOfGoldReady.Raise(GetGoldAmountInCurrentGift());
}

void GiftController::OnOpenGiftRequested() { GiftOfGoldOpened.Raise(GetGoldAmountInCurrentGift()); }

void GiftController::OnGiftClaimRequested() { GiftOfGoldForAdRequested.Raise(GetGoldAmountInCurrentGift()); }

void GiftController::OnGiftOfGoldAdWatched() {
    // The gold and the gift taken are saved together, so no crash hands the same gift out twice.
    const engine::KeyValueStore::WriteGroup saved(*_store);
    // Raised inside the write group so that GoldController's save of the new balance belongs to
    // it, and before the counter moves so that the amount is still this gift's.
    GiftOfGoldClaimed.Raise(GetGoldAmountInCurrentGift());
    ProgressToNextGift();
}

void GiftController::OnGiftMissRequested() {
    GiftOfGoldMissed.Raise(GetGoldAmountInCurrentGift());
    ProgressToNextGift();
}

void GiftController::ProgressToNextGift() {
    // A missed gift arrives here without an outer group, so the count and the stage need one of
    // their own.
    const engine::KeyValueStore::WriteGroup saved(*_store);
    if (_openedGiftsAmount < INT32_MAX) ++_openedGiftsAmount;
    // The next interval runs from the stage of the latest offer, not from when the gift first fell
    // due: due at 9 but taken after stage 10, the next one at an interval of 5 comes at 15.
    _lastClaimedStageId = _currentStageId;
    _store->SetInt(kOpenedKey, _openedGiftsAmount);
    _store->SetInt(kClaimStageKey, _lastClaimedStageId);
}

}  // namespace wirecity
