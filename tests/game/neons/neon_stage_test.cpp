// A stage of the main scene from its build to its result: what the sign, its wiring and the
// camera say in the trace after a win, and that a loss lights nothing.
#include <algorithm>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/flow/stages_controller.h"
#include "game/levels/autoplay.h"
#include "game/neons/neon_controller.h"
#include "game/neons/neon_sign_flat.h"
#include "game/neons/neon_view.h"
#include "tests/support/test_scene.h"
#include "tests/support/trace_capture.h"

namespace wirecity {
namespace {

using ::testing::Contains;
using ::testing::Not;
using testing::TestScene;
using testing::TraceCapture;

// The texts in order, each found after the one before.
void ExpectInOrder(const std::vector<std::string>& texts, const std::vector<std::string>& expected) {
    auto at = texts.begin();
    for (const std::string& e : expected) {
        at = std::find(at, texts.end(), e);
        ASSERT_NE(at, texts.end()) << e << " in order";
    }
}

TEST(NeonStage, AWonStageLightsItsSignPartByPartWhileTheCameraGoesToTheMenuThenTheSign) {
    TraceCapture trace;
    TestScene t;
    engine::Scene* current = nullptr;
    Autoplay autoplay(true, std::nullopt, [](int) {}, [&] { return current; });
    t.scenes().LoadNow("Main");
    current = &t.scene();
    for (int i = 0; i < 60 * 20 && autoplay.stagesWon() == 0; ++i) {
        autoplay.Tick(t.frameTime());
        t.Step();
    }
    ASSERT_EQ(autoplay.stagesWon(), 1);
    t.StepSeconds(8.0f);  // the result stays on screen: nobody presses continue
    const auto texts = trace.Texts();
    ExpectInOrder(texts, {"NeonController.NeonSpawned(neons/open)", "CameraController.FramingChosen(Segment)",
                          "StagesController.StageFinished(0, true)", "NeonView.Lit()", "NeonView.PartLightingStarted(0)",
                          "NeonSignFlatAnimationController.AnimationProgressed()"});
    ExpectInOrder(texts, {"StagesController.StageFinished(0, true)", "CameraController.FramingChosen(MainMenu)",
                          "CameraController.FramingChosen(Neon)", "NeonFinishedParticleSystem.Fired()"});
    EXPECT_THAT(texts, Contains("NeonView.PartLightingStarted(0)"));
    EXPECT_THAT(texts, Contains("NeonView.PartLightingStarted(1)"));
    NeonView* sign = t.scene().root().GetComponentInChildren<NeonController>()->spawnedNeon();
    ASSERT_NE(sign, nullptr);
    EXPECT_TRUE(sign->isLitUp());
}

TEST(NeonStage, ALostStageLeavesItsSignDarkAndTheCameraOnTheBoard) {
    TraceCapture trace;
    TestScene t;
    t.scenes().LoadNow("Main");
    t.StepSeconds(1.0f);
    StagesController::StageFinished.Raise(0, false);
    t.StepSeconds(8.0f);
    const auto texts = trace.Texts();
    EXPECT_THAT(texts, Contains("NeonController.NeonSpawned(neons/open)"));
    for (const char* never : {"NeonView.Lit()", "NeonView.PartLightingStarted(0)", "CameraController.FramingChosen(MainMenu)",
                              "CameraController.FramingChosen(Neon)", "NeonFinishedParticleSystem.Fired()"}) {
        EXPECT_THAT(texts, Not(Contains(never)));
    }
    NeonView* sign = t.scene().root().GetComponentInChildren<NeonController>()->spawnedNeon();
    ASSERT_NE(sign, nullptr);
    auto* flat = sign->node().GetComponentInChildren<NeonSignFlat>();
    for (engine::Renderer* part : flat->neonRenderers()) EXPECT_EQ(part->DrawnMaterial(0)->GetFloat("_OverallPower"), 0.0f);
}

}  // namespace
}  // namespace wirecity
