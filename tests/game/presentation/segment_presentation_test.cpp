// What shows inside and around a segment: tutorial texts, finish sparks, the reset's objects.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/render/particle_system.h"
#include "game/flow/reset_buttons.h"
#include "game/flow/reseting_controller.h"
#include "game/presentation/segment_finished_particles.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_config.h"
#include "game/flow/segments_controller.h"
#include "game/flow/stages_controller.h"
#include "game/presentation/tutorial_3d_text.h"
#include "game/ui/translatable_label.h"
#include "tests/game/colors/power_test_support.h"
#include "tests/support/test_scene.h"

namespace wirecity {
namespace {

using testing::TestScene;

// Gives a node a segment view and makes sure the scene has the tuning record first. Tests that
// make two segments call this twice on one container, so the record is registered just the first
// time. It is static and so outlives the call, whichever scene it is registered in.
SegmentView& MakeSegment(TestScene& scene, const std::string& name) {
    static SegmentsConfig tuning;  // the record's own defaults
    if (!scene.scene().container().Resolve<SegmentsConfig>()) scene.scene().container().Register(tuning);
    return scene.scene().CreateNode(name).AddComponent<SegmentView>();
}

TEST(Tutorial3DText, ShowsWhenItsSegmentStartsAndIsGonePastTheTutorialStages) {
    struct Case {
        int stage;
        bool shown;
    };
    // Stage 10 is the last one that still shows its text, and 11 is the first without.
    for (const Case c : {Case{10, true}, Case{11, false}}) {
        TestScene scene;
        TutorialConfig config;  // up to stage 10
        scene.scene().container().Register(config);
        SegmentView& own = MakeSegment(scene, "Segment1");
        SegmentView& other = MakeSegment(scene, "Segment0");
        engine::Node& text = scene.scene().CreateNode("Hint", &own.node());
        text.AddComponent<Tutorial3DText>();
        scene.Step();
        EXPECT_FALSE(text.activeSelf());
        // The stage is announced before its segments, because its number decides whether the text
        // may still appear.
        StagesController::StageStarted.Raise(c.stage);
        // Another segment's start must leave the text hidden: it waits for the segment it sits in.
        SegmentsController::SegmentStarted.Raise(&other, 0);
        scene.Step();
        // Past the tutorial stages the text's node is destroyed, so its reference is used only in
        // the case where it stays.
        if (c.shown) {
            EXPECT_FALSE(text.activeSelf());
        }
        SegmentsController::SegmentStarted.Raise(&own, 1);
        scene.Step();
        // Counting the children tells removal from mere hiding: at stage 11 the segment has none
        // left, while at stage 10 the text is still there.
        EXPECT_EQ(own.node().childCount(), c.shown ? 1u : 0u) << c.stage;
        if (c.shown) {
            EXPECT_TRUE(text.activeSelf());
        }
    }
}

TEST(Tutorial3DText, AWonStageHidesItsTextAndALostOneLeavesItToReadAgain) {
    for (const bool won : {true, false}) {
        TestScene scene;
        TutorialConfig config;
        scene.scene().container().Register(config);
        SegmentView& own = MakeSegment(scene, "Segment0");
        engine::Node& text = scene.scene().CreateNode("Hint", &own.node());
        text.AddComponent<Tutorial3DText>();
        scene.Step();
        StagesController::StageStarted.Raise(0);
        SegmentsController::SegmentStarted.Raise(&own, 0);
        // The text has just been shown by its segment's start, so the result of the stage alone
        // decides what is seen after the step.
        StagesController::StageFinished.Raise(0, won);
        scene.Step();
        EXPECT_EQ(text.activeSelf(), !won) << won;
    }
}

// Steps of 0.01 s place the checks on both sides of the delay: at 0.09 s nothing may play yet, and
// at 0.31 s the burst has to be running. With DEBUG_NEONCAMERA stored as 1 it never comes.
TEST(SegmentFinishedParticles, BurstBetweenATenthAndThreeTenthsOfASecondAfterAFinish) {
    for (const bool neonCamera : {false, true}) {
        TestScene scene(testing::ContentFolder(), 0.01f);
        if (neonCamera) scene.store().SetInt("DEBUG_NEONCAMERA", 1);
        engine::Node& node = scene.scene().CreateNode("Sparks");
        // Playing on awake is switched off, as the sparks would otherwise run without any finish
        // and the first check would fail.
        auto& sparks = node.AddComponent<engine::ParticleSystem>([](engine::ParticleSystem& p) { p.playOnAwake = false; });
        node.AddComponent<SegmentFinishedParticleSystemController>();
        SegmentView& segment = MakeSegment(scene, "Segment0");
        SegmentsController::SegmentFinished.Raise(&segment, 0);
        scene.StepSeconds(0.09f);
        EXPECT_FALSE(sparks.isPlaying());
        scene.StepSeconds(0.22f);
        EXPECT_EQ(sparks.isPlaying(), !neonCamera);
    }
}

// A segment object that says when it is put back.
class NoteReset final : public engine::Component, public IResetable {
public:
    void ResetObject() override { ++resets; }
    int resets = 0;
};

// Both segments and their objects exist from the beginning, so a count of 1 after the first start
// shows that the controller gathers from the started segment and not from the whole scene. The
// second start replaces that set, and the reset then reaches b alone.
TEST(ResetingController, TakesTheObjectsOfEachSegmentAsItStarts) {
    TestScene scene;
    auto& controller = scene.Spawn<ResetingController>("Reseting");
    SegmentView& first = MakeSegment(scene, "Segment0");
    auto& a = scene.scene().CreateNode("Cable", &first.node()).AddComponent<NoteReset>();
    SegmentView& second = MakeSegment(scene, "Segment1");
    auto& b = scene.scene().CreateNode("Cable", &second.node()).AddComponent<NoteReset>();
    SegmentsController::SegmentStarted.Raise(&first, 0);
    EXPECT_EQ(controller.resetableCount(), 1u);
    SegmentsController::SegmentStarted.Raise(&second, 1);
    ResetSegmentButton::ResetSegmentRequested.Raise();
    EXPECT_EQ(a.resets, 0);  // the earlier segment is left as it is
    EXPECT_EQ(b.resets, 1);
}

// The keys of the translation table.
std::set<std::string> TranslationKeys() {
    std::ifstream in(testing::ContentFolder() / "translations/table.csv");
    std::set<std::string> keys;
    for (std::string line; std::getline(in, line);) keys.insert(line.substr(0, line.find(';')));
    return keys;
}

TEST(Tutorial3DText, TheFirstStagesTeachDraggingColoursMixingAndSwitchingInTheirFirstBoard) {
    struct Case {
        const char* segment;
        int stage;
        const char* code;
    };
    // Stages count from 0 and the segment names from 1, so stage05_a belongs to stage 4.
    const Case cases[] = {{"segments/stage01_a", 0, "TUTORIAL_DRAG"},
                          {"segments/stage02_a", 1, "TUTORIAL_COLORS"},
                          {"segments/stage03_a", 2, "TUTORIAL_MIX"},
                          {"segments/stage05_a", 4, "TUTORIAL_SWITCH"}};
    const auto keys = TranslationKeys();
    for (const Case& c : cases) {
        testing::PowerScene scene;
        engine::Node& root = scene.Instantiate(c.segment);
        scene.Step();
        // The search includes inactive nodes, since the text has hidden itself by now.
        auto* text = root.GetComponentInChildren<Tutorial3DText>(true);
        // Ends the test here, because the lines below use the pointer.
        ASSERT_NE(text, nullptr) << c.segment;
        auto* label = text->GetComponent<Translatable3DLabel>();
        ASSERT_NE(label, nullptr) << c.segment;
        EXPECT_EQ(label->translationCode, c.code);
        EXPECT_TRUE(keys.count(c.code)) << c.code;
        EXPECT_FALSE(text->node().activeSelf());
        StagesController::StageStarted.Raise(c.stage);
        // The board's own view is passed, as the text answers to no other segment.
        SegmentsController::SegmentStarted.Raise(root.GetComponent<SegmentView>(), 0);
        scene.Step();
        EXPECT_TRUE(text->node().activeSelf()) << c.segment;
    }
}

TEST(SegmentFinishedParticles, EveryAuthoredBoardBurstsInItsColourWhenFinished) {
    // Goes by what is in the folder, so a newly added board is checked without being listed here.
    // The stem drops the extension, which resource paths do without.
    for (const auto& entry : std::filesystem::directory_iterator(testing::ContentFolder() / "segments")) {
        const std::string path = "segments/" + entry.path().stem().string();
        testing::PowerScene scene;
        engine::Node& root = scene.Instantiate(path);
        scene.Step();
        auto* sparks = root.GetComponentInChildren<SegmentFinishedParticleSystemController>(true);
        ASSERT_NE(sparks, nullptr) << path;
        // Looks at the authored setting alone; no segment is finished here and no burst is played.
        EXPECT_TRUE(sparks->useSegmentColor) << path;
    }
}

}  // namespace
}  // namespace wirecity
