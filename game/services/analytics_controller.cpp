/*
 * Translates game events into analytics reports for the publisher SDK. Handlers for stages,
 * segments, neons and skins keep a picture of the current state, and the parameter builders copy
 * that state into each report. Missions, one for each segment started, go through the SDK's
 * mission calls; skins and rewarded videos go out as custom events. Because reports read the
 * shared fields, a handler has to update them before it sends anything. The last newly started
 * level and segment are stored, so a retry is recognised in later sessions too.
 */
#include "game/services/analytics_controller.h"

#include "engine/data/enum_info.h"
#include "engine/scene/container.h"
#include "engine/scene/type_registry.h"
#include "engine/storage/key_value_store.h"
#include "game/economy/gold_controller.h"
#include "game/economy/skin_config.h"
#include "game/economy/skins_controller.h"
#include "game/flow/reset_buttons.h"
#include "game/flow/reseting_controller.h"
#include "game/flow/segments_controller.h"
#include "game/flow/stages_controller.h"
#include "game/neons/neon_controller.h"
#include "game/neons/neons_config.h"
#include "game/services/ads_controller.h"
#include "game/services/rewarded_video_offers.h"
#include "game/ui/gift_window.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(AnalyticsController);

namespace {

// These keys name the saved progress; under a changed key the earlier value would not be found,
// and replayed segments would be reported as new.
constexpr const char* kTopLevelKey = "TopLevel";
constexpr const char* kTopSegmentKey = "TopSegment";

// Joins the type's name and the number, as in "Cable_3", so equal numbers of different skin types
// stay apart.
std::string SkinId(SkinType type, int skinId) { return std::string(engine::EnumName(type)) + "_" + std::to_string(skinId); }

}  // namespace

void AnalyticsController::Inject(engine::Container& container) {
    _sdk = &container.Require<PublisherSdk>(*this);
    _store = &container.Require<engine::KeyValueStore>(*this);
}

void AnalyticsController::Awake() {
    // Levels and segments are counted from 1 here, so the default of -1 lies below them all and
    // the first start counts as new.
    _topStartedLevel = _store->GetInt(kTopLevelKey, -1);
    _topStartedSegment = _store->GetInt(kTopSegmentKey, -1);
    StagesController::RequestStageSpawn.Subscribe<&AnalyticsController::OnStageSpawned>(this);
    NeonController::NeonSpawned.Subscribe<&AnalyticsController::OnNeonSpawned>(this);
    SegmentsController::SegmentStarted.Subscribe<&AnalyticsController::OnSegmentStarted>(this);
    SegmentsController::SegmentFinished.Subscribe<&AnalyticsController::OnSegmentFinished>(this);
    StagesController::StageFinished.Subscribe<&AnalyticsController::OnStageFinished>(this);
    ResetingController::SegmentRestarted.Subscribe<&AnalyticsController::OnSegmentRestarted>(this);
    SkinsController::RequestSkinApply.Subscribe<&AnalyticsController::OnSkinApplied>(this);
    SkinsController::SkinChanged.Subscribe<&AnalyticsController::OnSkinChanged>(this);
    SkinsController::SkinUnlocked.Subscribe<&AnalyticsController::OnSkinUnlocked>(this);
    // Four sources of video offers share one handler; the type passed along tells them apart.
    SkipSegmentButton::SkipSegmentLocation.Subscribe<&AnalyticsController::OnRewardedVideoLocation>(this);
    GiftReadyButton::GoldGiftLocation.Subscribe<&AnalyticsController::OnRewardedVideoLocation>(this);
    GoldController::MultiplyGoldLocation.Subscribe<&AnalyticsController::OnRewardedVideoLocation>(this);
    RewardedVideoCanvasGroup::RewardedLocation.Subscribe<&AnalyticsController::OnRewardedVideoLocation>(this);
    AdsController::RewardedVideoImpression.Subscribe<&AnalyticsController::OnRewardedVideoImpression>(this);
    AdsController::RewardedVideoCompleted.Subscribe<&AnalyticsController::OnRewardedVideoCompleted>(this);
}

// Mirrors Awake line by line. A subscription left behind would let a static event call a destroyed
// component.
void AnalyticsController::OnDestroy() {
    StagesController::RequestStageSpawn.Unsubscribe<&AnalyticsController::OnStageSpawned>(this);
    NeonController::NeonSpawned.Unsubscribe<&AnalyticsController::OnNeonSpawned>(this);
    SegmentsController::SegmentStarted.Unsubscribe<&AnalyticsController::OnSegmentStarted>(this);
    SegmentsController::SegmentFinished.Unsubscribe<&AnalyticsController::OnSegmentFinished>(this);
    StagesController::StageFinished.Unsubscribe<&AnalyticsController::OnStageFinished>(this);
    ResetingController::SegmentRestarted.Unsubscribe<&AnalyticsController::OnSegmentRestarted>(this);
    SkinsController::RequestSkinApply.Unsubscribe<&AnalyticsController::OnSkinApplied>(this);
    SkinsController::SkinChanged.Unsubscribe<&AnalyticsController::OnSkinChanged>(this);
    SkinsController::SkinUnlocked.Unsubscribe<&AnalyticsController::OnSkinUnlocked>(this);
    SkipSegmentButton::SkipSegmentLocation.Unsubscribe<&AnalyticsController::OnRewardedVideoLocation>(this);
    GiftReadyButton::GoldGiftLocation.Unsubscribe<&AnalyticsController::OnRewardedVideoLocation>(this);
    GoldController::MultiplyGoldLocation.Unsubscribe<&AnalyticsController::OnRewardedVideoLocation>(this);
    RewardedVideoCanvasGroup::RewardedLocation.Unsubscribe<&AnalyticsController::OnRewardedVideoLocation>(this);
    AdsController::RewardedVideoImpression.Unsubscribe<&AnalyticsController::OnRewardedVideoImpression>(this);
    AdsController::RewardedVideoCompleted.Unsubscribe<&AnalyticsController::OnRewardedVideoCompleted>(this);
}

// The one way out for custom events, so they all carry the same backend mask and flags. Mission
// reports do not pass through here.
void AnalyticsController::FireCustomEvent(std::string_view eventName, const AnalyticsParameters& eventParams) {
    _sdk->LogAnalyticsEvent(kBackendMask, eventName, eventParams, false, false);
}

void AnalyticsController::OnStageSpawned(int stageId, StageConfig*) {
    // The event counts stages from 0 and reports count from 1, so index 4 becomes level 5. The sum
    // saturates instead of overflowing.
    _currentStageId = engine::AddSaturating(stageId, 1);
    // Anything reported before the first segment starts then names segment 1, not the last segment
    // of the previous stage.
    _currentSegmentId = 1;
}

// A null neon clears the id, so reports do not go on naming the previous one.
void AnalyticsController::OnNeonSpawned(NeonConfig* neon) { _currentNeonId = neon ? neon->id : std::string(); }

void AnalyticsController::OnSegmentStarted(SegmentView*, int segmentIndex) { StartMission(segmentIndex); }

// Serves both a segment's first start and its restart. It takes an index from 0 and keeps the
// number from 1.
void AnalyticsController::StartMission(int segmentIndex) {
    _currentSegmentId = segmentIndex + 1;
    // Both numbers must lie within the stored pair. With level 3 and segment 2 stored, level 3
    // segment 1 is a retry, while level 3 segment 3 is new and so is level 4 segment 1. This must
    // be settled before the report, because MissionParameters reads the flag.
    _isRetry = _currentStageId <= _topStartedLevel && _currentSegmentId <= _topStartedSegment;
    _sdk->ReportMissionStarted(_currentStageId, MissionParameters());
    // A retry leaves the stored pair alone, so only new starts write to the store.
    if (_isRetry) return;
    _topStartedLevel = _currentStageId;
    _topStartedSegment = _currentSegmentId;
    _store->SetInt(kTopLevelKey, _topStartedLevel);
    _store->SetInt(kTopSegmentKey, _topStartedSegment);
}

// The event's own arguments are ignored: the report describes the segment that StartMission last
// recorded.
void AnalyticsController::OnSegmentFinished(SegmentView*, int) { _sdk->ReportMissionCompleted(MissionParameters()); }

void AnalyticsController::OnStageFinished(int, bool success) {
    // A win needs no report of its own, because OnSegmentFinished has already reported the
    // completed segments.
    if (!success) ReportFailed();
}

void AnalyticsController::ReportFailed() { _sdk->ReportMissionFailed(MissionParameters()); }

void AnalyticsController::OnSegmentRestarted(bool shouldSendEvent) {
    // The failure goes out first, while the retry flag still describes the attempt that ended;
    // StartMission sets it anew.
    if (shouldSendEvent) ReportFailed();
    // StartMission adds 1 again, so segment 3 is passed as 2 and stays 3. As its first start was
    // already counted, the new attempt is reported as a retry.
    StartMission(_currentSegmentId - 1);
}

// Remembers the skin in the field for its type and returns that field. The result is null, with
// nothing changed, for a missing skin or a type other than cable and power box. The string still
// belongs to this component.
std::string* AnalyticsController::SetCurrentSkin(int skinId, const SkinConfig* skin) {
    if (!skin) return nullptr;
    std::string* current = skin->type == SkinType::Cable      ? &_currentCableSkinId
                           : skin->type == SkinType::PowerBox ? &_currentPowerBoxSkinId
                                                              : nullptr;
    if (current) *current = SkinId(skin->type, skinId);
    return current;
}

// Only notes the skin for later reports; unlike OnSkinChanged it sends no event.
void AnalyticsController::OnSkinApplied(int skinId, SkinConfig* skin) { SetCurrentSkin(skinId, skin); }

void AnalyticsController::OnSkinChanged(int skinId, SkinConfig* skin) {
    // Must come before the event, which reads the new id from the field.
    SetCurrentSkin(skinId, skin);
    const bool cable = skin && skin->type == SkinType::Cable;
    FireCustomEvent("skinSelected", {{"userLevel", _currentStageId},
                                     {"skinID", cable ? _currentCableSkinId : _currentPowerBoxSkinId}});
}

void AnalyticsController::OnSkinUnlocked(int skinId, SkinConfig* skin) {
    if (!skin) return;
    // The id is built from the arguments because unlocking leaves the current skins as they are,
    // and the fields still name those.
    FireCustomEvent("skinUnlocked", {{"userLevel", _currentStageId}, {"skinID", SkinId(skin->type, skinId)}});
}

AnalyticsParameters AnalyticsController::MissionParameters() const {
    // The level is sent twice, as the user's level and as the mission's id, so both follow
    // _currentStageId.
    return {{"userLevel", _currentStageId},
            {"neonID", _currentNeonId},
            {"cableSkinID", _currentCableSkinId},
            {"powerBoxSkinID", _currentPowerBoxSkinId},
            {"missionType", std::string("Levels")},
            {"missionStartedType", std::string(_isRetry ? "Retry" : "New")},
            {"missionID", _currentStageId},
            {"segmentID", _currentSegmentId}};
}

// The part common to the three video events. Unlike the mission parameters, it leaves out neon,
// skins and the retry flag.
AnalyticsParameters AnalyticsController::VideoParameters(RewardedVideoType type) const {
    return {{"userLevel", _currentStageId},
            {"missionType", std::string("Levels")},
            {"missionID", _currentStageId},
            {"segmentID", _currentSegmentId},
            {"rvType", std::string(engine::EnumName(type))}};
}

void AnalyticsController::OnRewardedVideoLocation(RewardedVideoType type, bool ready) {
    AnalyticsParameters parameters = VideoParameters(type);
    // Only the offer tells whether a video was ready; AdsController raises an impression only
    // after checking that itself.
    parameters.emplace_back("rvAvailable", ready);
    FireCustomEvent("rvLocation", parameters);
}

void AnalyticsController::OnRewardedVideoImpression(RewardedVideoType type) {
    FireCustomEvent("rvImpression", VideoParameters(type));
}

void AnalyticsController::OnRewardedVideoCompleted(RewardedVideoType type) {
    // Sent only for videos watched to the end, as AdsController raises the completion only when
    // the reward was earned.
    FireCustomEvent("rvWatched", VideoParameters(type));
}

}  // namespace wirecity
