// What shows inside and around a segment: tutorial texts, finish sparks, the reset's objects.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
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
        StagesController::StageStarted.Raise(c.stage);
        SegmentsController::SegmentStarted.Raise(&other, 0);
        scene.Step();
        if (c.shown) {
            EXPECT_FALSE(text.activeSelf());
        }
        SegmentsController::SegmentStarted.Raise(&own, 1);
        scene.Step();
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
        StagesController::StageFinished.Raise(0, won);
        scene.Step();
        EXPECT_EQ(text.activeSelf(), !won) << won;
    }
}

TEST(SegmentFinishedParticles, BurstBetweenATenthAndThreeTenthsOfASecondAfterAFinish) {
    for (const bool neonCamera : {false, true}) {
        TestScene scene(testing::ContentFolder(), 0.01f);
        if (neonCamera) scene.store().SetInt("DEBUG_NEONCAMERA", 1);
        engine::Node& node = scene.scene().CreateNode("Sparks");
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
    const Case cases[] = {{"segments/stage01_a", 0, "TUTORIAL_DRAG"},
                          {"segments/stage02_a", 1, "TUTORIAL_COLORS"},
                          {"segments/stage03_a", 2, "TUTORIAL_MIX"},
                          {"segments/stage05_a", 4, "TUTORIAL_SWITCH"}};
    const auto keys = TranslationKeys();
    for (const Case& c : cases) {
        testing::PowerScene scene;
        engine::Node& root = scene.Instantiate(c.segment);
        scene.Step();
        auto* text = root.GetComponentInChildren<Tutorial3DText>(true);
        ASSERT_NE(text, nullptr) << c.segment;
        auto* label = text->GetComponent<Translatable3DLabel>();
        ASSERT_NE(label, nullptr) << c.segment;
        EXPECT_EQ(label->translationCode, c.code);
        EXPECT_TRUE(keys.count(c.code)) << c.code;
        EXPECT_FALSE(text->node().activeSelf());
        StagesController::StageStarted.Raise(c.stage);
        SegmentsController::SegmentStarted.Raise(root.GetComponent<SegmentView>(), 0);
        scene.Step();
        EXPECT_TRUE(text->node().activeSelf()) << c.segment;
    }
}

// The laser stage's text lies by the board's near edge, far enough aside for the tilted camera to
// have slanted its letters when it lay flat.
TEST(Tutorial3DText, StandsFacingTheCameraFromItsNearEdgeAndCoversWhatItCoveredLyingDown) {
    TestScene scene;
    scene.store().SetInt("Stage", 12);
    scene.scenes().LoadNow("Main");
    scene.Step();
    scene.scene().Find("Main/Canvas/MainMenu/StartButton")->GetComponent<engine::Button>()->Click();
    scene.StepSeconds(6.0f);  // the camera has come to rest over the board
    Tutorial3DText* text = nullptr;
    for (engine::Component* c : scene.scene().components()) {
        if (auto* t = dynamic_cast<Tutorial3DText*>(c); t && t->node().activeInHierarchy()) text = t;
    }
    ASSERT_NE(text, nullptr);
    const engine::Camera& camera = *engine::Camera::Main(scene.scene());
    const engine::Mesh& mesh = text->GetComponent<engine::TextMesh>()->BuildMesh();
    engine::Vec3 low = mesh.vertices.front().position, high = low;
    for (const auto& v : mesh.vertices) low = glm::min(low, v.position), high = glm::max(high, v.position);
    const engine::Node& node = text->node();
    const auto world = [&](float x, float y) { return node.position() + node.rotation() * (node.lossyScale() * engine::Vec3(x, y, 0.0f)); };
    const auto screen = [&](const engine::Vec3& p) { return engine::Vec2(camera.WorldToScreenPoint(p)); };

    // Every upright stroke keeps one depth from the camera, so none leans.
    const engine::Vec3 forward = camera.node().rotation() * engine::Vec3(0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(glm::dot(node.rotation() * engine::Vec3(0.0f, 1.0f, 0.0f), forward), 0.0f, 1e-4f);
    for (const float x : {low.x, high.x}) EXPECT_NEAR(screen(world(x, low.y)).x, screen(world(x, high.y)).x, 0.5f);

    // The near edge stays where it was laid, and the top reaches the height on screen of the far edge.
    const engine::Node& segment = *node.parent();
    const engine::Vec3 nearEdge = world(0.0f, low.y);
    EXPECT_NEAR(nearEdge.y, segment.position().y + 0.02f, 1e-3f);
    const engine::Vec3 lyingFarEdge = nearEdge + segment.rotation() * engine::Vec3(0.0f, 0.0f, 1.0f) *
                                                     ((high.y - low.y) * node.parent()->lossyScale().y);
    EXPECT_NEAR(screen(world(0.0f, high.y)).y, screen(lyingFarEdge).y, 0.5f);
}

TEST(SegmentFinishedParticles, EveryAuthoredBoardBurstsInItsColourWhenFinished) {
    for (const auto& entry : std::filesystem::directory_iterator(testing::ContentFolder() / "segments")) {
        const std::string path = "segments/" + entry.path().stem().string();
        testing::PowerScene scene;
        engine::Node& root = scene.Instantiate(path);
        scene.Step();
        auto* sparks = root.GetComponentInChildren<SegmentFinishedParticleSystemController>(true);
        ASSERT_NE(sparks, nullptr) << path;
        EXPECT_TRUE(sparks->useSegmentColor) << path;
    }
}

}  // namespace
}  // namespace wirecity
