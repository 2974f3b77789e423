// The city's progress: signs counted per won stage, parcels and cities completed at the next
// build, the sign each stage lights, the claims and what is saved.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/cities/cities_controller.h"
#include "game/cities/parcel_view.h"
#include "game/economy/gold_controller.h"
#include "game/services/ads_controller.h"
#include "game/ui/city_finished_window.h"
#include "game/ui/parcel_finished_window.h"
#include "tests/game/cities/city_test_support.h"
#include "tests/support/trace_capture.h"

namespace wirecity {
namespace {

using ::testing::ElementsAre;
using testing::CityFixture;

// Which parcel of the spawned city each parcel event named, by index; -1 for none.
struct ParcelRecorder {
    // The events are static and outlive the recorder, so the destructor must take both handlers
    // off again or a later raise would call into a dead object. The fixture is held by reference
    // and has to outlive the recorder as well.
    explicit ParcelRecorder(CityFixture& f) : fixture(f) {
        CitiesController::CurrentParcelChanged.Subscribe<&ParcelRecorder::OnCurrent>(this);
        CitiesController::ParcelComplete.Subscribe<&ParcelRecorder::OnComplete>(this);
    }
    ~ParcelRecorder() {
        CitiesController::CurrentParcelChanged.Unsubscribe<&ParcelRecorder::OnCurrent>(this);
        CitiesController::ParcelComplete.Unsubscribe<&ParcelRecorder::OnComplete>(this);
    }
    // Looks the parcel up in the city that is spawned at the moment of the event, so the result
    // must be taken inside the handler; a later build may have replaced the parcels.
    int IndexOf(ParcelView* parcel) const {
        const auto& parcels = fixture.generator->spawnedParcels();
        for (size_t i = 0; i < parcels.size(); ++i) {
            if (parcels[i] == parcel) return int(i);
        }
        return -1;
    }
    void OnCurrent(ParcelView* parcel) { current.push_back(IndexOf(parcel)); }
    void OnComplete(ParcelView* parcel) { completed.push_back(IndexOf(parcel)); }

    CityFixture& fixture;
    std::vector<int> current;
    std::vector<int> completed;
};

// The parcels hold 1, 3 and 2 signs, so they are full at totals of 1, 4 and 6. PlayStage builds
// the city first and then wins the stage, so build n sees n signs, and a full parcel is noticed
// one build after its last sign.
TEST(CitiesController, AnUnequalDistributionCompletesItsParcelsAfterTheFirstFourthAndSixthSign) {
    CityFixture f({{1, 3, 2}, {2}});
    f.scene.Step();
    testing::TraceCapture trace;
    ParcelRecorder parcels(f);
    std::vector<int> completedAt;  // the sign count at each build that completed a parcel
    for (int stage = 0; stage <= 6; ++stage) {
        const size_t before = parcels.completed.size();
        f.PlayStage(stage);
        if (parcels.completed.size() > before) completedAt.push_back(stage);
    }
    // The seventh build shows the full city, which has no current parcel.
    EXPECT_EQ(parcels.current, (std::vector<int>{0, 1, 1, 1, 2, 2}));
    // The third parcel is missing here because filling it also fills the city, which is reported
    // as CityComplete and not as a parcel.
    EXPECT_EQ(completedAt, (std::vector<int>{1, 4}));
    EXPECT_EQ(parcels.completed, (std::vector<int>{0, 1}));
    // The sixth sign completes the city at the seventh build, which lights the next city's first sign.
    EXPECT_THAT(trace.Texts("CitiesController.CityComplete"), ElementsAre("CitiesController.CityComplete(1)"));
    EXPECT_EQ(f.controller->cityProgress(), 1);
    // The count is already 1 again: the seventh build reset it for the new city and the win after
    // it added the first sign.
    EXPECT_EQ(f.controller->neonsProgress(), 1);
    EXPECT_EQ(trace.Texts("CitiesController.NeonForCityRequested").back(),
              "CitiesController.NeonForCityRequested(" + f.cities[1]->neons[0]->resourcePath() + ")");
}

// Follows the saved counters through a city of two parcels with two signs each. The third build
// sees two signs and completes parcel 0, and the win then makes three. The fifth sees four,
// completes the city and clears both counters, and the win makes one.
TEST(CitiesController, TheWorkedSequenceSavesEachCounterWhenItChanges) {
    CityFixture f({{2, 2}});
    f.scene.Step();
    testing::TraceCapture trace;
    struct Step {
        int neons, parcels, city;
    };
    const Step after[] = {{1, 0, 0}, {2, 0, 0}, {3, 1, 0}, {4, 1, 0}, {1, 0, 1}};
    for (int stage = 0; stage < 5; ++stage) {
        f.PlayStage(stage);
        // The parcel completed by this build is claimed before the game goes on, as the player
        // would do it.
        if (stage == 2) ParcelClaimButton::ClaimCityRequested.Raise(false);
        EXPECT_EQ(f.scene.store().GetInt("NeonsProgress"), after[stage].neons) << stage;
        EXPECT_EQ(f.scene.store().GetInt("ParcelsProgress"), after[stage].parcels) << stage;
        EXPECT_EQ(f.scene.store().GetInt("CityProgress"), after[stage].city) << stage;
    }
    EXPECT_THAT(trace.Texts("CitiesController.City"),
                ElementsAre("CitiesController.CityProgressChanged(0, )", "CitiesController.CityProgressChanged(1, )",
                            "CitiesController.CityProgressChanged(2, )", "CitiesController.CityProgressChanged(3, )",
                            "CitiesController.CityProgressChanged(4, )", "CitiesController.CityComplete(1)",
                            "CitiesController.CityChanged(1)"));
    // After the city's claim the next city opens with nothing collected and parcel 0 revealed.
    trace.Texts();
    CityClaimButton::ClaimCityRequested.Raise(false);
    // The claim names city 0, the one that was completed, although the saved progress has already
    // moved on to 1.
    EXPECT_THAT(trace.Texts("CitiesController.CityClaimed"), ElementsAre("CitiesController.CityClaimed(0, false)"));
    EXPECT_EQ(trace.Texts("CitiesController.RequestDistrictReveal").back(), "CitiesController.RequestDistrictReveal(0, true)");
}

TEST(CitiesController, AfterTheLastCityTheFirstIsPlayedAgainAndTheCountGoesOn) {
    CityFixture f({std::vector<int>{1}, std::vector<int>{1}});
    f.scene.Step();
    testing::TraceCapture trace;
    // With one sign per city, each build after the first completes a city, so five stages give
    // four changes.
    for (int stage = 0; stage < 5; ++stage) f.PlayStage(stage);
    EXPECT_THAT(trace.Texts("CitiesController.CityChanged"),
                ElementsAre("CitiesController.CityChanged(1)", "CitiesController.CityChanged(2)",
                            "CitiesController.CityChanged(3)", "CitiesController.CityChanged(4)"));
    // City 4 of a list of two is 4 modulo 2, the first again. The stored number keeps growing and
    // must not be used directly as an index.
    EXPECT_EQ(f.controller->GetCurrentCityStructureData(), f.cities[0].get());
    EXPECT_EQ(f.scene.store().GetInt("CityProgress"), 4);
}

TEST(CitiesController, ALostStageLeavesTheProgressAndTheNextBuildAsksForTheSameSign) {
    CityFixture f({{2, 2}});
    f.scene.Step();
    testing::TraceCapture trace;
    // The flag tells a win from a loss: the first stage is won and the second lost, so one sign is
    // collected. The extra build afterwards must then ask for the same sign as the lost stage did.
    f.PlayStage(0, true);
    f.PlayStage(1, false);
    EXPECT_EQ(f.controller->neonsProgress(), 1);
    EXPECT_EQ(f.scene.store().GetInt("NeonsProgress"), 1);
    StagesController::RequestStageSpawn.Raise(1, nullptr);
    const auto requested = trace.Texts("CitiesController.NeonForCityRequested");
    ASSERT_EQ(requested.size(), 3u);
    EXPECT_EQ(requested[1], requested[2]);
    // Guards against the trivial case in which every build asks for one and the same sign.
    EXPECT_NE(requested[0], requested[1]);
}

TEST(CitiesController, ARestartAfterAnUnclaimedParcelShowsTheNextParcelAndNoCompletion) {
    // The fixture is told not to make its own controller, because the saved counters have to be in
    // the store before the controller is created.
    CityFixture f({{1, 3, 2}}, false);
    f.scene.store().SetInt("NeonsProgress", 1);
    // One sign fills parcel 0, and a parcel progress of 1 records that its completion was already
    // handled. The build must therefore go straight to parcel 1 without raising ParcelComplete
    // again.
    f.scene.store().SetInt("ParcelsProgress", 1);
    f.controller = &f.scene.Spawn<CitiesController>("CitiesController");
    auto& window = f.scene.Spawn<ParcelFinishedWindow>("ParcelFinished");
    (void)window;
    testing::TraceCapture trace;
    ParcelRecorder parcels(f);
    f.scene.Step();
    StagesController::RequestStageSpawn.Raise(1, nullptr);
    EXPECT_EQ(parcels.current, std::vector<int>{1});
    EXPECT_TRUE(parcels.completed.empty());
    EXPECT_FALSE(f.controller->parcelClaimPending());
    // Nothing is pending, so a stray claim pays nothing.
    ParcelClaimButton::ClaimCityRequested.Raise(false);
    EXPECT_TRUE(trace.Texts("CitiesController.ParcelClaimed").empty());
}

// The values are read right after creation, with no step between, so the correction happens as the
// counters are loaded and is not written back.
TEST(CitiesController, SavedCountersBelowZeroAreReadAsZero) {
    CityFixture f({{2, 2}}, false);
    f.scene.store().SetInt("NeonsProgress", -3);
    f.scene.store().SetInt("CityProgress", -1);
    f.controller = &f.scene.Spawn<CitiesController>("CitiesController");
    EXPECT_EQ(f.controller->neonsProgress(), 0);
    EXPECT_EQ(f.controller->cityProgress(), 0);
    EXPECT_EQ(f.scene.store().GetInt("NeonsProgress"), -3) << "the key keeps its value until the game writes it";
}

// Between a city's completion and its claim the progress and the picture differ: the sign
// requested already belongs to the second city while the first one is still displayed.
TEST(CitiesController, TheFirstStageAfterACityShowsTheOldCityUntilItIsClaimed) {
    CityFixture f({std::vector<int>{1}, std::vector<int>{2}});
    f.scene.Step();
    testing::TraceCapture trace;
    f.PlayStage(0);
    StagesController::RequestStageSpawn.Raise(1, nullptr);
    EXPECT_THAT(trace.Texts("CitiesController.RequestCitySpawn"), ElementsAre("CitiesController.RequestCitySpawn()",
                                                                              "CitiesController.RequestCitySpawn()"));
    EXPECT_EQ(f.generator->spawnedParcels().size(), 1u) << "the completed city of one parcel is on show";
    EXPECT_EQ(trace.Texts("CitiesController.NeonForCityRequested").back(),
              "CitiesController.NeonForCityRequested(" + f.cities[1]->neons[0]->resourcePath() + ")");
    CityClaimButton::ClaimCityRequested.Raise(false);
    EXPECT_EQ(f.generator->spawnedParcels().size(), 1u);
    // Both cities have a single parcel, so the parcel count cannot tell them apart; the two sign
    // spots of the second city can.
    EXPECT_EQ(f.generator->spawnedParcels()[0]->activeNeonSpots().size(), 2u) << "the next city is on show";
}

// The claims as the windows make them, with the gold and the adverts they reach.
struct ClaimCase {
    const char* what;
    // Decides whether the advert service has a video to show. When it has none, the test closes no
    // video and the watched field plays no part.
    bool videoReady;
    bool multiplied;
    bool watched;
    // The gold expected from both taps together, so a claim that paid twice would double it.
    int gold;
    bool claimed;
};

// A plain claim pays 20 at once and a multiplied one 100, five times as much, but only after the
// video has been watched to the end. A refused or abandoned video pays nothing and leaves the
// claim open for another try.
TEST(CitiesController, ClaimsPayOnceAndAMultipliedClaimWaitsForAWatchedVideo) {
    const ClaimCase cases[] = {
        {"plain", false, false, false, 20, true},
        {"video refused: none ready", false, true, false, 0, false},
        {"video closed early", true, true, false, 0, false},
        {"video watched", true, true, true, 100, true},
    };
    for (const ClaimCase& c : cases) {
        CityFixture f({{1, 1}});
        // The gold config is registered before the gold controller is created.
        f.scene.scene().container().Register(f.scene.resources().Load<GoldConfig>("configs/gold"));
        auto& gold = f.scene.Spawn<GoldController>("GoldController");
        f.scene.Spawn<AdsController>("AdsController");
        f.scene.Step();
        f.scene.sdk().rewardedVideoReady = c.videoReady;
        f.PlayStage(0);
        // The first stage's sign fills parcel 0, and this build notices it and opens the claim.
        StagesController::RequestStageSpawn.Raise(1, nullptr);
        ASSERT_TRUE(f.controller->parcelClaimPending()) << c.what;
        testing::TraceCapture trace;
        // Read after the stage and the build, so the difference below holds nothing but the
        // claim's gold.
        const int before = gold.goldAmount();
        ParcelClaimButton::ClaimCityRequested.Raise(c.multiplied);
        if (c.videoReady) f.scene.sdk().CloseRewarded(c.watched);
        // After a paid claim the second tap must change nothing; after a failed one it repeats the
        // failure, and the claim is still pending.
        ParcelClaimButton::ClaimCityRequested.Raise(c.multiplied);  // a second tap
        if (c.videoReady) f.scene.sdk().CloseRewarded(c.watched);
        EXPECT_EQ(gold.goldAmount() - before, c.gold) << c.what;
        EXPECT_EQ(trace.Texts("CitiesController.ParcelClaimed").size(), c.claimed ? 1u : 0u) << c.what;
        EXPECT_EQ(f.controller->parcelClaimPending(), !c.claimed) << c.what;
        if (c.multiplied) {
            // The request for a video is expected even when none is ready; the refusal comes after
            // it.
            EXPECT_FALSE(trace.Texts("CitiesController.RequestRewardedVideoForDestrictFinished").empty()) << c.what;
        }
    }
}

TEST(CitiesController, TheCityViewOpensOnEveryBuildAndClosesWhenTheStageStarts) {
    CityFixture f({{2}}, false);
    engine::Node& root = f.scene.scene().CreateNode("City");
    f.controller = &f.scene.Spawn<CitiesController>("CitiesController");
    // The root is given to the controller before the first step, and it is switched off beforehand
    // so that finding it active proves the build opened it.
    f.controller->cityRoot = &root;
    root.SetActive(false);
    f.scene.Step();
    testing::TraceCapture trace;
    StagesController::RequestStageSpawn.Raise(0, nullptr);
    EXPECT_TRUE(root.activeSelf());
    StagesController::StageStarted.Raise(0);
    EXPECT_FALSE(root.activeSelf());
    // Fixes the whole order: the city is spawned before its progress and current parcel are
    // announced, the view is shown before the sign is requested, and hiding comes last, with the
    // stage start.
    EXPECT_THAT(trace.Texts("CitiesController"),
                ElementsAre("CitiesController.RequestCitySpawn()", "CitiesController.CityProgressChanged(0, )",
                            ::testing::StartsWith("CitiesController.CurrentParcelChanged("),
                            "CitiesController.DistrictShown()", ::testing::StartsWith("CitiesController.NeonForCityRequested("),
                            "CitiesController.DistrictHidden()"));
}

}  // namespace
}  // namespace wirecity
