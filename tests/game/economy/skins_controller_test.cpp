/*
 * Checks how skins are bought, selected, applied and saved, using a small catalogue built in
 * memory. What a player owns is stored only as a count per kind, and that count is read along the
 * unlock order: a count of 2 means skins 0 and 3 here. The same count picks the next price. Tests
 * set the store first if they need saved values, then call Start, act through methods or static
 * events, and compare the trace since the last Mark.
 */
#include "game/economy/skins_controller.h"

#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/economy/skins_config.h"
#include "game/ui/skins_window.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_controller.h"
#include "tests/support/test_scene.h"
#include "tests/support/trace_capture.h"

namespace wirecity {
namespace {

using ::testing::ElementsAre;
using testing::TestScene;
using testing::TraceCapture;

// Four skins of each kind, owned in the order 0, 3, 1, 2 at the prices 0, 100, 250, 500.
class SkinsControllerTest : public ::testing::Test {
protected:
    SkinsControllerTest() {
        for (int id = 0; id < 4; ++id) {
            for (auto [type, list] : {std::pair{SkinType::Cable, &config.cableSkins},
                                      std::pair{SkinType::PowerBox, &config.powerBoxSkins}}) {
                // The config keeps raw pointers, so each skin lives in its own allocation and
                // stays put when the vector grows.
                auto& skin = *_skins.emplace_back(std::make_unique<SkinConfig>());
                skin.type = type;
                skin.skinId = id;
                skin.SetResourcePath(std::string(type == SkinType::Cable ? "configs/skins/cable_" : "configs/skins/power_box_")
                                         .append(std::to_string(id)));
                list->push_back(&skin);
            }
        }
        config.cableSkinsUnlockOrder = config.powerBoxSkinsUnlockOrder = {0, 3, 1, 2};
        // The price is looked up by the owned count: 1 owned gives 100, 2 give 250, 3 give 500,
        // and 4 wrap around to 0.
        config.cableSkinPrices = config.powerBoxSkinPrices = {0, 100, 250, 500};
        t.scene().container().Register(config);
    }

    // The controller reads its saved values while starting, so the store has to be filled before
    // this call.
    SkinsController& Start() {
        auto& controller = t.Spawn<SkinsController>("Skins");
        t.Step();
        return controller;
    }
    // The controller's events since the last Mark.
    std::vector<std::string> Trace() {
        auto texts = trace.Texts("SkinsController.");
        texts.erase(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(_mark));
        return texts;
    }
    // Trace already leaves out what was marked before, so the new events are added to the mark.
    // After the four events of a fresh start the mark goes from 0 to 4.
    void Mark() { _mark += Trace().size(); }

    TraceCapture trace;
    TestScene t;
    SkinsConfig config;

private:
    std::vector<std::unique_ptr<SkinConfig>> _skins;
    size_t _mark = 0;
};

TEST_F(SkinsControllerTest, AFreshStartOwnsSkinZeroAndAppliesBothKinds) {
    SkinsController& skins = Start();
    EXPECT_EQ(skins.currentCableSkinId(), 0);
    EXPECT_EQ(skins.GetCurrectCableSkinPrice(), 100);
    EXPECT_TRUE(config.cableSkins[0]->IsUnlocked());
    EXPECT_FALSE(config.cableSkins[3]->IsUnlocked());
    // The exact order counts: both prices are announced first, then both looks are applied, cables
    // before power boxes.
    EXPECT_THAT(Trace(), ElementsAre("SkinsController.SkinCostChanged(100, Cable)",
                                     "SkinsController.SkinCostChanged(100, PowerBox)",
                                     "SkinsController.RequestSkinApply(0, configs/skins/cable_0)",
                                     "SkinsController.RequestSkinApply(0, configs/skins/power_box_0)"));
}

TEST_F(SkinsControllerTest, PurchasesFollowTheUnlockOrderAndThePriceWrapsToZero) {
    SkinsController& skins = Start();
    const int expectedIds[] = {3, 1, 2};
    const int expectedPrices[] = {250, 500, 0};
    for (int i = 0; i < 3; ++i) {
        Mark();
        skins.OnSkinPurchaseRequested(SkinType::PowerBox);
        const auto texts = Trace();
        // A purchase raises three events: the payment comes first and the unlock last.
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_EQ(texts[0].rfind("SkinsController.RequestPayment(", 0), 0u) << texts[0];
        // Searching from position 0 backwards and getting 0 means the text starts with this
        // prefix; the rest of the event is left open.
        EXPECT_EQ(texts[2].rfind("SkinsController.SkinUnlocked(" + std::to_string(expectedIds[i]), 0), 0u) << texts[2];
        EXPECT_EQ(skins.GetCurrectPowerBoxSkinPrice(), expectedPrices[i]);
    }
    EXPECT_EQ(t.store().GetInt("UnlockedPowerBoxSkins"), 4);
    EXPECT_EQ(skins.currentPowerBoxSkinId(), 0) << "buying does not select";
    // The default of -1 cannot be a real count, so getting it back shows that the key was never
    // written.
    EXPECT_EQ(t.store().GetInt("UnlockedCableSkins", -1), -1) << "the other kind is untouched";

    Mark();
    skins.OnSkinPurchaseRequested(SkinType::PowerBox);
    EXPECT_TRUE(Trace().empty()) << "nothing is left to buy";
    skins.OnSkinPurchaseRequested(SkinType::None);
    EXPECT_TRUE(Trace().empty());
}

TEST_F(SkinsControllerTest, SelectingAnOwnedSkinAppliesAndSavesItEvenTwice) {
    SkinsController& skins = Start();
    skins.OnSkinPurchaseRequested(SkinType::Cable);
    // The second round selects the skin that is already selected, and the full set of events must
    // be raised again.
    for (int round = 0; round < 2; ++round) {
        Mark();
        skins.OnSkinSelectRequested(3, SkinType::Cable);
        EXPECT_THAT(Trace(), ElementsAre("SkinsController.SkinCostChanged(250, Cable)",
                                         "SkinsController.SkinChanged(3, configs/skins/cable_3)",
                                         "SkinsController.RequestSkinApply(3, configs/skins/cable_3)"));
    }
    EXPECT_EQ(t.store().GetInt("SelectedCableSkin"), 3);

    Mark();
    // Two skins are owned, 0 and 3, so skin 1 exists but is still third in the unlock order.
    skins.OnSkinSelectRequested(1, SkinType::Cable);  // locked
    skins.OnSkinSelectRequested(9, SkinType::Cable);  // no such skin
    EXPECT_TRUE(Trace().empty());
    EXPECT_EQ(skins.currentCableSkinId(), 3);
}

TEST_F(SkinsControllerTest, TheDebugUnlockIsNotSaved) {
    SkinsController& skins = Start();
    skins.OnDebugSkinsRequested();
    // Skin 2 is the last in the unlock order, so only the debug unlock makes this selection
    // possible.
    skins.OnSkinSelectRequested(2, SkinType::Cable);
    EXPECT_EQ(t.store().GetInt("SelectedCableSkin"), 2);
    EXPECT_EQ(t.store().GetInt("UnlockedCableSkins", -1), -1);

    // The next start owns only skin 0 again and behaves as if it were selected.
    t.scene().Destroy(skins.node());
    t.Step();
    // The saved selection 2 is no longer owned because no count was saved with it, so skin 0 is
    // used while the stored value stays.
    SkinsController& next = Start();
    EXPECT_EQ(next.currentCableSkinId(), 0);
    EXPECT_FALSE(config.cableSkins[2]->IsUnlocked());
    EXPECT_EQ(t.store().GetInt("SelectedCableSkin"), 2) << "the saved choice waits for the next selection";
}

TEST_F(SkinsControllerTest, NewSegmentsTakeTheSelectedLooks) {
    Start();
    Mark();
    // Even an empty list of segments triggers the looks again, since the event itself is the
    // signal and not its content.
    SegmentsController::SegmentsSpawned.Raise({});
    EXPECT_THAT(Trace(), ElementsAre("SkinsController.RequestSkinApply(0, configs/skins/cable_0)",
                                     "SkinsController.RequestSkinApply(0, configs/skins/power_box_0)"));
}

TEST_F(SkinsControllerTest, SavedCountsAndSelectionsOutOfRangeAreReadSoundlyAndLogged) {
    struct Case {
        int savedCount;
        int savedSelection;
        int count;
        int selection;
        const char* logged;
    };
    // Counts are limited to 1..4. With 99 read as 4 every skin is owned, so selection 2 stands;
    // with a count of 2 only skins 0 and 3 are owned, so selection 1 falls back to 0.
    const Case cases[] = {
        {-2, 0, 1, 0, "\"UnlockedCableSkins\" is -2, outside 1..4; reading it as 1"},
        {0, 0, 1, 0, "\"UnlockedCableSkins\" is 0"},
        {99, 2, 4, 2, "\"UnlockedCableSkins\" is 99, outside 1..4; reading it as 4"},
        {2, 1, 2, 0, "the selected skin 1 of \"SelectedCableSkin\" is not owned; using skin 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        // The capture is made before the start, where the message is logged, and anew for each
        // case, so an earlier message cannot satisfy a later check.
        engine::LogCapture log;
        t.store().SetInt("UnlockedCableSkins", c.savedCount);
        t.store().SetInt("SelectedCableSkin", c.savedSelection);
        SkinsController& skins = Start();
        EXPECT_EQ(skins.unlockedCableSkinsAmount(), c.count);
        EXPECT_EQ(skins.currentCableSkinId(), c.selection);
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_EQ(t.store().GetInt("UnlockedCableSkins"), c.savedCount) << "the store is not rewritten by reading";
        // The controller is removed before the next case, so only one at a time listens to the
        // static events.
        t.scene().Destroy(skins.node());
        t.Step();
    }
}

TEST_F(SkinsControllerTest, TheScreensRequestsBuyAndSelectThroughTheirEvents) {
    SkinsController& skins = Start();
    SkinUnlockButton::SkinPurchaseRequested.Raise(SkinType::Cable);
    EXPECT_EQ(skins.unlockedCableSkinsAmount(), 2);
    EXPECT_EQ(skins.currentCableSkinId(), 0) << "buying never selects";
    // Skin 3 is the one the purchase just unlocked, so this selection is allowed.
    SkinUnlockedWindow::RequestImmidientSkinSelect.Raise(3, SkinType::Cable);
    EXPECT_EQ(skins.currentCableSkinId(), 3);
    SkinWidget::SkinSelectRequested.Raise(0, SkinType::Cable);
    EXPECT_EQ(t.store().GetInt("SelectedCableSkin"), 0);
}

}  // namespace
}  // namespace wirecity
