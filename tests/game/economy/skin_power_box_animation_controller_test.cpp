/*
 * Dresses a real square power box in a skin and checks when its model lights up and how it moves.
 * AnimatedBox builds the box, raises RequestSkinApply and steps once, after which the model hangs
 * on the target and its controller and animator can be looked up. Skin 3 follows the finished
 * state of its own box, while skin 5 waits for its whole segment and blends over time.
 */
#include "game/economy/skin_power_box_animation_controller.h"

#include <gtest/gtest.h>

#include "engine/render/animator.h"
#include "engine/scene/node.h"
#include "game/colors/electro_color_target.h"
#include "game/economy/skin_config.h"
#include "game/economy/skin_power_box_view.h"
#include "game/economy/skins_controller.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_controller.h"
#include "tests/game/colors/power_test_support.h"

namespace wirecity {
namespace {

using testing::kExactFrame;
using testing::PowerScene;

// A square power box of the game's templates wearing a power-box skin with a lit animation.
struct AnimatedBox {
    // The segment and its box must exist before the skin is requested, since the request reaches
    // what is in the scene at that moment. Skin 3, for example, loads "skins/power_box_3".
    AnimatedBox(PowerScene& t, int skinId) {
        engine::Node& segmentNode = t.scene().CreateNode("Segment");
        t.Instantiate("prefabs/power_box", &segmentNode);
        segment = &segmentNode.AddComponent<SegmentView>();
        target = segment->GetTargetsInSegment().at(0);
        SkinsController::RequestSkinApply.Raise(
            skinId, &t.resources().Load<SkinConfig>("skins/power_box_" + std::to_string(skinId)));
        t.Step();
        model = &target->boxSkinObject()->node();
        controller = model->GetComponent<SkinPowerBoxAnimationController>();
        animator = model->GetComponent<engine::Animator>();
    }
    // These pointers refer to objects of the PowerScene passed in, so the box must not be used
    // after that scene is gone.
    SegmentView* segment = nullptr;
    ElectroColorTarget* target = nullptr;
    engine::Node* model = nullptr;
    SkinPowerBoxAnimationController* controller = nullptr;
    engine::Animator* animator = nullptr;
};

TEST(SkinPowerBoxAnimationController, TheCrownLightsUpWithItsBoxAndGoesOutWithIt) {
    PowerScene t(kExactFrame);
    AnimatedBox box(t, 3);
    // Both are looked up on the model and may be null, so the test stops here before using them.
    ASSERT_TRUE(box.controller && box.animator);
    EXPECT_EQ(box.model->name(), "prefabs/power_boxes/square_3");
    box.target->TargetFinishedChanged.Raise(true);
    t.Step(2);
    EXPECT_TRUE(box.animator->GetBool("LitUp"));
    EXPECT_EQ(box.animator->currentState(), "Lit");
    EXPECT_NEAR(box.model->Find("Cap")->localPosition().y, 0.56f, 1e-4f);
    box.target->TargetFinishedChanged.Raise(false);
    t.Step(2);
    EXPECT_EQ(box.animator->currentState(), "Unlit");
    EXPECT_FALSE(box.controller->isAnimating());
}

TEST(SkinPowerBoxAnimationController, ThePedestalEasesUpInHalfASecondOnlyWhenItsOwnSegmentIsDone) {
    PowerScene t(kExactFrame);
    AnimatedBox box(t, 5);
    ASSERT_TRUE(box.controller && box.animator);
    box.target->TargetFinishedChanged.Raise(true);
    // A null segment with index 1 stands for any segment other than the box's own.
    SegmentsController::SegmentFinished.Raise(nullptr, 1);
    t.Step(8);
    EXPECT_EQ(box.controller->blendValue(), 0.0f) << "a box alone or another segment does not light it";

    SegmentsController::SegmentFinished.Raise(box.segment, 0);
    // The blend takes 0.5 s, which is 32 frames of 1/64 s, so 16 frames give 0.5 and 32 give 1.
    t.Step(16);  // a quarter of a second: half way
    EXPECT_FLOAT_EQ(box.controller->blendValue(), 0.5f);
    t.Step(16);
    EXPECT_FLOAT_EQ(box.controller->blendValue(), 1.0f);
    // The extra frames let the animator and the pose of the model catch up with the finished
    // blend.
    t.Step(8);
    EXPECT_FLOAT_EQ(box.animator->GetFloat("Blend"), 1.0f);
    EXPECT_NEAR(box.model->Find("Core")->localPosition().y, 0.36f, 1e-3f);
}

}  // namespace
}  // namespace wirecity
