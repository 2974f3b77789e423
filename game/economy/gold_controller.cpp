/*
 * Keeps the player's balance and the gold of the current stage, changing them in answer to events
 * from stages, segments, claims, gifts, purchases and the debug panel. Gold from segments goes
 * through AddStageGold, which leaves the write to OnStageFinished; the other changes go through
 * AddGold or SpendGold, which save at once. A won stage may raise an offer to multiply its gold,
 * and the approval that comes back through AdsController adds the difference. Listeners follow the
 * balance through GoldAmountChanged, raised on each change and once from Start.
 */
#include "game/economy/gold_controller.h"

#include <climits>
#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "engine/storage/key_value_store.h"
#include "game/cities/cities_controller.h"
#include "game/colors/electro_color_target.h"
#include "game/debug/debug_control_panel.h"
#include "game/economy/gift_controller.h"
#include "game/economy/gold_config.h"
#include "game/economy/gold_spawner.h"
#include "game/economy/skins_controller.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_controller.h"
#include "game/flow/stages_controller.h"
#include "game/platform/publisher_sdk.h"
#include "game/services/ads_controller.h"
#include "game/ui/gold_widgets.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(GoldController);

namespace {
constexpr const char* kGoldKey = "Gold";
constexpr int kDebugGold = 500;

// A balance that would pass the largest integer stays at it rather than wrapping negative.
int Clamped(int64_t value) {
    // Callers must widen to 64 bits before they add, or the sum would overflow before it got here:
    // a full balance plus 5 arrives as 2147483652 and leaves as 2147483647.
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}
}  // namespace

void GoldController::Inject(engine::Container& container) {
    _config = &container.Require<GoldConfig>(*this);
    _store = &container.Require<engine::KeyValueStore>(*this);
    // Resolved rather than required, as the game can run without the SDK; OnStageFinished then
    // makes no multiply offer.
    _sdk = container.Resolve<PublisherSdk>();
}

void GoldController::Awake() {
    _goldAmount = _store->GetInt(kGoldKey, 0);
    if (_goldAmount < 0) {
        engine::Log::Warning("GoldController: the saved \"Gold\" is " + std::to_string(_goldAmount) +
                             ", below zero; the balance starts at 0");
        _goldAmount = 0;
    }
    StagesController::StageStarted.Subscribe<&GoldController::OnStageStarted>(this);
    StagesController::StageFinished.Subscribe<&GoldController::OnStageFinished>(this);
    SegmentsController::SegmentsSpawned.Subscribe<&GoldController::OnSegmentsSpawned>(this);
    SegmentsController::SegmentFinished.Subscribe<&GoldController::OnSegmentFinished>(this);
    GoldMultiplyButton::MultiplyGoldRequested.Subscribe<&GoldController::OnGoldMultiplyRequested>(this);
    AdsController::MultiplyGoldForAdApproved.Subscribe<&GoldController::OnGoldMultiplyApproved>(this);
    GiftController::GiftOfGoldClaimed.Subscribe<&GoldController::OnGiftClaimed>(this);
    SkinsController::RequestPayment.Subscribe<&GoldController::OnPaymentRequested>(this);
    DebugControlPanel::RequestDebugGold.Subscribe<&GoldController::OnDebugGoldRequested>(this);
    CitiesController::ParcelClaimed.Subscribe<&GoldController::OnParcelClaimed>(this);
    CitiesController::CityClaimed.Subscribe<&GoldController::OnCityClaimed>(this);
}

// Must mirror Awake line for line: the events are static and outlive this component, so a
// subscription left behind would call into a destroyed object.
void GoldController::OnDestroy() {
    StagesController::StageStarted.Unsubscribe<&GoldController::OnStageStarted>(this);
    StagesController::StageFinished.Unsubscribe<&GoldController::OnStageFinished>(this);
    SegmentsController::SegmentsSpawned.Unsubscribe<&GoldController::OnSegmentsSpawned>(this);
    SegmentsController::SegmentFinished.Unsubscribe<&GoldController::OnSegmentFinished>(this);
    GoldMultiplyButton::MultiplyGoldRequested.Unsubscribe<&GoldController::OnGoldMultiplyRequested>(this);
    AdsController::MultiplyGoldForAdApproved.Unsubscribe<&GoldController::OnGoldMultiplyApproved>(this);
    GiftController::GiftOfGoldClaimed.Unsubscribe<&GoldController::OnGiftClaimed>(this);
    SkinsController::RequestPayment.Unsubscribe<&GoldController::OnPaymentRequested>(this);
    DebugControlPanel::RequestDebugGold.Unsubscribe<&GoldController::OnDebugGoldRequested>(this);
    CitiesController::ParcelClaimed.Unsubscribe<&GoldController::OnParcelClaimed>(this);
    CitiesController::CityClaimed.Unsubscribe<&GoldController::OnCityClaimed>(this);
}

// Announced here and not in Awake, which leaves other components their own Awake to subscribe in.
void GoldController::Start() { GoldAmountChanged.Raise(_goldAmount); }

void GoldController::AddGold(int amount) {
    _goldAmount = Clamped(int64_t{_goldAmount} + amount);
    GoldAmountChanged.Raise(_goldAmount);
    Save();
}

void GoldController::SpendGold(int amount) {
    _goldAmount = Clamped(int64_t{_goldAmount} - amount);
    GoldAmountChanged.Raise(_goldAmount);
    Save();
}

// Raises both totals by the same amount; OnGoldMultiplyApproved relies on this when it pays only
// the remainder.
void GoldController::AddStageGold(int amount) {
    _goldAmount = Clamped(int64_t{_goldAmount} + amount);
    _goldCollectedInThisStage = Clamped(int64_t{_goldCollectedInThisStage} + amount);
    GoldAmountChanged.Raise(_goldAmount);
}

void GoldController::OnParcelClaimed(ParcelView*, bool multiplied) {
    AddGold(multiplied ? _config->parcelCompletedGoldMultiplied : _config->parcelCompletedGoldAmount);
}

void GoldController::OnCityClaimed(int, bool multiplied) {
    AddGold(multiplied ? _config->cityCompletedGoldMultiplied : _config->cityCompletedGoldAmount);
}

void GoldController::OnDebugGoldRequested() { AddGold(kDebugGold); }

// Reset at the start of a stage and not at its end, because the multiply offer is requested and
// approved after the finish and still needs the figure.
void GoldController::OnStageStarted(int) { _goldCollectedInThisStage = 0; }

void GoldController::OnStageFinished(int, bool success) {
    // Raised for lost stages too; only the multiply offer depends on winning.
    StageGoldDefined.Raise(_goldCollectedInThisStage);
    if (success) {
        // An offer needs the SDK, a video ready to show and some gold to multiply. Otherwise the
        // location event still goes out, with false, so its listeners hear about each won stage.
        if (_sdk && _sdk->IsRewardedVideoReady() && _goldCollectedInThisStage != 0) {
            MultiplyGoldOfferReady.Raise(OfferedAmount());
            MultiplyGoldLocation.Raise(RewardedVideoType::MultiplyGold, true);
        } else {
            MultiplyGoldLocation.Raise(RewardedVideoType::MultiplyGold, false);
        }
    }
    // Lost stages are saved as well, since their gold is already in the balance.
    Save();
}

void GoldController::OnSegmentsSpawned(const std::vector<SegmentView*>& segments) {
    // The keys are pointers to the targets of the previous segments, so they are dropped before
    // the new ones are entered.
    _targetGoldSpawners.clear();
    for (SegmentView* segment : segments) {
        for (ElectroColorTarget* target : segment->GetTargetsInSegment()) {
            // A target without a spawner is stored as null, which OnSegmentFinished checks before
            // asking for a coin.
            _targetGoldSpawners[target] = target->GetComponentInChildren<GoldSpawner>(true);
        }
    }
}

void GoldController::OnSegmentFinished(SegmentView* segment, int) {
    if (!segment) return;
    const auto& targets = segment->GetTargetsInSegment();
    const size_t n = targets.size();
    for (size_t i = 0; i < n; ++i) {
        // Paid for each target, whether or not it has a spawner to show the coin.
        AddStageGold(_config->goldForTarget);
        const auto found = _targetGoldSpawners.find(targets[i]);
        if (found != _targetGoldSpawners.end() && found->second) {
            // Spreads the coins over half a second: 4 targets get delays of 0, 0.125, 0.25 and
            // 0.375. The division is safe because the loop body runs only when n is above 0.
            found->second->SpawnCoin(0.5f * static_cast<float>(i) / static_cast<float>(n));
        }
    }
}

void GoldController::OnGoldMultiplyRequested() { MultiplyGoldForAdRequested.Raise(OfferedAmount()); }

void GoldController::OnGoldMultiplyApproved() {
    // The collected gold is already in the balance, so only the rest is added: 40 collected at a
    // multiplier of 3 adds 80.
    AddGold(Clamped(int64_t{_goldCollectedInThisStage} * (_config->bonusGoldMultiplier - 1)));
}

void GoldController::OnGiftClaimed(int amount) { AddGold(amount); }

void GoldController::OnPaymentRequested(int value, SkinType) { SpendGold(value); }

// Writes the whole balance, so an AddGold in the middle of a stage also stores the stage gold
// gathered so far.
void GoldController::Save() {
    _store->SetInt(kGoldKey, _goldAmount);
}

// The stage's total after multiplying, not the sum still to be added: 40 collected at 3 is offered
// as 120.
int GoldController::OfferedAmount() const {
    return Clamped(int64_t{_goldCollectedInThisStage} * _config->bonusGoldMultiplier);
}

}  // namespace wirecity
