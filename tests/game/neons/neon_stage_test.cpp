// A stage of the main scene from its build to its result: what the sign, its wiring and the
// camera say in the trace after a win, and that a loss lights nothing.
#include <algorithm>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/app/screen.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "game/flow/continue_button.h"
#include "game/flow/stages_controller.h"
#include "game/levels/autoplay.h"
#include "game/neons/neon_controller.h"
#include "game/neons/neon_sign_flat.h"
#include "game/neons/neon_tubes.h"
#include "game/neons/neon_view.h"
#include "game/presentation/interface_cover.h"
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
    // Other texts may stand between the expected ones. ASSERT_NE returns from this helper alone,
    // so after a miss the calling test still goes on to its next checks.
    auto at = texts.begin();
    for (const std::string& e : expected) {
        // The search resumes at the last match, never from the beginning, and that is what makes
        // this a check of order.
        at = std::find(at, texts.end(), e);
        ASSERT_NE(at, texts.end()) << e << " in order";
    }
}

TEST(NeonStage, AWonStageLightsItsSignPartByPartWhileTheCameraGoesToTheMenuThenTheSign) {
    TraceCapture trace;
    TestScene t;
    engine::Scene* current = nullptr;
    // Autoplay is built before any scene is loaded. The getter captures current by reference, so
    // it gives null now and the loaded scene once current is set below.
    Autoplay autoplay(true, std::nullopt, [](int) {}, [&] { return current; });
    t.scenes().LoadNow("Main");
    current = &t.scene();
    // At most 1200 steps: a stage that is never won ends the loop and fails the ASSERT below
    // instead of hanging the run.
    for (int i = 0; i < 60 * 20 && autoplay.stagesWon() == 0; ++i) {
        autoplay.Tick(t.frameTime());
        t.Step();
    }
    ASSERT_EQ(autoplay.stagesWon(), 1);
    t.StepSeconds(8.0f);  // the result stays on screen: nobody presses continue
    const auto texts = trace.Texts();
    // The sign's lighting and the camera's moves are checked as two chains that both pass through
    // StageFinished, which leaves open how the two interleave.
    ExpectInOrder(texts, {"NeonController.NeonSpawned(neons/open)", "CameraController.FramingChosen(Segment)",
                          "StagesController.StageFinished(0, true)", "NeonView.Lit()", "NeonView.PartLightingStarted(0)",
                          "NeonSignFlatAnimationController.AnimationProgressed()"});
    ExpectInOrder(texts, {"StagesController.StageFinished(0, true)", "CameraController.FramingChosen(MainMenu)",
                          "CameraController.FramingChosen(Neon)", "NeonFinishedParticleSystem.Fired()"});
    EXPECT_THAT(texts, Contains("NeonView.PartLightingStarted(0)"));
    // Only the presence of part 1 is asked for here, not its place among the other texts.
    EXPECT_THAT(texts, Contains("NeonView.PartLightingStarted(1)"));
    NeonView* sign = t.scene().root().GetComponentInChildren<NeonController>()->spawnedNeon();
    ASSERT_NE(sign, nullptr);
    EXPECT_TRUE(sign->isLitUp());
}

// For each window the sign's glass is projected into the viewport and compared with the rectangles
// of the interface, at 13 moments after the win and once more at the next stage's menu.
TEST(NeonStage, TheCameraShowsTheWholeSignClearOfTheInterfaceThroughItsSwayAndAtTheNextMenu) {
    const struct {
        int width, height;
        bool rewardedReady;  // the gold multiplier's button shows below the card
    } cases[] = {{540, 960, false}, {540, 960, true}, {444, 960, false}, {960, 540, false}, {1280, 720, true}};
    for (const auto& c : cases) {
        TestScene t;
        // Set before the scene is loaded, so it holds from the first frame on.
        t.sdk().rewardedVideoReady = c.rewardedReady;
        engine::Scene* current = nullptr;
        Autoplay autoplay(true, std::nullopt, [](int) {}, [&] { return current; });
        engine::Camera* camera = &t.LoadMainOnScreen(c.width, c.height);
        current = &t.scene();
        for (int i = 0; i < 60 * 20 && autoplay.stagesWon() == 0; ++i) {
            autoplay.Tick(t.frameTime());
            t.Step();
        }
        ASSERT_EQ(autoplay.stagesWon(), 1);
        const std::string where = std::to_string(c.width) + "x" + std::to_string(c.height) + (c.rewardedReady ? " rv" : "");
        // The sign inside the view and clear of every widget drawn over it.
        auto expectSignShown = [&](const std::string& when) {
            // The cover and the sign are looked up anew on each call, because the last call comes
            // after the next stage was requested and must judge what is there by then.
            const auto cover = InterfaceCover(*t.scene().Find("Main/Canvas")->GetComponent<engine::Canvas>());
            NeonView* sign = t.scene().root().GetComponentInChildren<NeonController>()->spawnedNeon();
            engine::Bounds glass;
            for (NeonTubes* tubes : sign->node().GetComponentsInChildren<NeonTubes>()) {
                glass.Encapsulate(tubes->mesh().bounds().Transformed(tubes->node().localToWorld()));
            }
            // The two start at the opposite ends of the viewport so that the first corner already
            // moves them: corners at x 0.3 and 0.7 give low 0.3 and high 0.7. If every corner lies
            // at 1.2, low stays 1 but high becomes 1.2, and the check against 1 fails.
            engine::Vec2 low(1.0f), high(0.0f);
            for (int corner = 0; corner < 8; ++corner) {
                // The three bits of corner pick max or min for x, y and z: corner 5 is binary 101
                // and gives max.x, min.y, max.z.
                const engine::Vec3 p = camera->WorldToViewportPoint({corner & 1 ? glass.max.x : glass.min.x,
                                                                     corner & 2 ? glass.max.y : glass.min.y,
                                                                     corner & 4 ? glass.max.z : glass.min.z});
                low = glm::min(low, engine::Vec2(p));
                high = glm::max(high, engine::Vec2(p));
            }
            const std::string at = where + " " + when;
            EXPECT_GE(low.x, 0.0f) << at;
            EXPECT_GE(low.y, 0.0f) << at;
            EXPECT_LE(high.x, 1.0f) << at;
            EXPECT_LE(high.y, 1.0f) << at;
            // A share of the view's height: in a window 960 high, 0.07 is about 67 pixels.
            EXPECT_GT(high.y - low.y, 0.07f) << at << ": the sign is too small to enjoy";
            for (const ViewRect& r : cover) {
                // Two rectangles are apart when, on at least one axis, one ends before the other
                // begins. Edges that just touch count as apart.
                const bool apart = high.x <= r.min.x || low.x >= r.max.x || high.y <= r.min.y || low.y >= r.max.y;
                EXPECT_TRUE(apart) << at << ": the interface at (" << r.min.x << ", " << r.min.y << ")-(" << r.max.x
                                   << ", " << r.max.y << ") covers the sign at (" << low.x << ", " << low.y << ")-("
                                   << high.x << ", " << high.y << ")";
            }
        };
        // Once the glide has settled, 6 s after the win, through a whole swing of the sway.
        t.StepSeconds(6.0f);
        // The checks fall 6, 7 and so on up to 18 s after the win.
        for (int i = 0; i < 13; ++i) {
            expectSignShown("won, " + std::to_string(6 + i) + " s on");
            t.StepSeconds(1.0f);
        }
        ContinueButton::RequestNextStage.Raise();
        t.StepSeconds(6.0f);
        expectSignShown("at the next stage's menu");
    }
    // The screen size is set through a static call and so outlives the scenes of this test. Tests
    // run later in the same process get 1080 by 1920.
    engine::Screen::Set(1080, 1920);
}

// No autoplay here: the loss is raised by hand, with false as its second argument.
TEST(NeonStage, ALostStageLeavesItsSignDarkAndTheCameraOnTheBoard) {
    TraceCapture trace;
    TestScene t;
    t.scenes().LoadNow("Main");
    t.StepSeconds(1.0f);
    StagesController::StageFinished.Raise(0, false);
    // As long a wait as in the won stage above, so the missing texts cannot be put down to a
    // shorter run.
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
    // The power is read from the material each part is drawn with, so a part lit on its own would
    // show up.
    for (engine::Renderer* part : flat->neonRenderers()) EXPECT_EQ(part->DrawnMaterial(0)->GetFloat("_OverallPower"), 0.0f);
}

}  // namespace
}  // namespace wirecity
