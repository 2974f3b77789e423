// A cable cut on the laser stage of the real main scene, played through the pointer: its pieces
// fall where the cable lay and stay there while the failure screen shows.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "game/cables/cable_tip_view.h"
#include "game/cables/damaged_cable.h"
#include "game/obstacles/laser_obstacles_controller.h"
#include "tests/support/test_scene.h"

namespace wirecity {
namespace {

using testing::TestScene;

TEST(DamagedCable, ThePiecesOfACableCutOnTheLaserStageSettleWhereItLayThroughTheFailureScreen) {
    // A fixed step of 1/64 second turns the durations below into whole numbers of frames.
    TestScene scene{testing::ContentFolder(), 1.0f / 64.0f};
    // The stage number is stored before the main scene loads, so that the start button leads to
    // this stage.
    scene.store().SetInt("Stage", 12);
    scene.scenes().LoadNow("Main");
    scene.Step();
    scene.scene().Find("Main/Canvas/MainMenu/StartButton")->GetComponent<engine::Button>()->Click();
    scene.StepSeconds(4.0f);
    CableTipView* tip = nullptr;
    LaserObstaclesController* lasers = nullptr;
    // Inactive tips are skipped because they cannot be dragged; if several match, the last one
    // found is used.
    for (engine::Component* c : scene.scene().components()) {
        if (auto* t = dynamic_cast<CableTipView*>(c); t && t->node().name() == "TipEnd" && t->node().activeInHierarchy()) tip = t;
        if (auto* l = dynamic_cast<LaserObstaclesController*>(c)) lasers = l;
    }
    ASSERT_TRUE(tip && lasers);

    // The free tip is dragged past the beam and held there until the cable is cut.
    const engine::Camera& camera = *engine::Camera::Main(scene.scene());
    const engine::Vec3 board = tip->node().parent()->parent()->position();
    const engine::Vec2 from(camera.WorldToScreenPoint(tip->GetGrabPosition()));
    // Both drag points are world positions turned into screen points, so the pointer follows the
    // camera of the loaded scene. The target is an offset from the board's origin.
    const engine::Vec2 to(camera.WorldToScreenPoint(board + engine::Vec3(-1.5f, 0.3f, 2.5f)));
    engine::Input::InjectPointer(engine::PointerPhase::Began, from);
    scene.Step();
    // Moves the pointer in forty equal parts, one per frame, from 1/40 of the way to exactly the
    // target. A single jump would skip the positions between.
    for (int i = 1; i <= 40; ++i) {
        engine::Input::InjectPointer(engine::PointerPhase::Held, glm::mix(from, to, float(i) / 40.0f));
        scene.Step();
    }
    // Waits at most 320 frames, which is five seconds, and stops at the first frame with pieces,
    // so the positions recorded next are those just after the cut.
    for (int f = 0; f < 64 * 5 && lasers->spawnedCables().empty(); ++f) {
        engine::Input::InjectPointer(engine::PointerPhase::Held, to);
        scene.Step();
    }
    ASSERT_EQ(lasers->spawnedCables().size(), 2u);
    std::vector<std::vector<engine::Vec3>> laid;
    for (const DamagedCable* piece : lasers->spawnedCables()) {
        auto& at = laid.emplace_back();
        for (const engine::Node* node : piece->jointTransforms) at.push_back(node->position());
    }
    // The pointer stays down for half a second after the cut, and its release must not disturb the
    // pieces either.
    scene.StepSeconds(0.5f);
    engine::Input::InjectPointer(engine::PointerPhase::Ended, to);
    scene.StepSeconds(3.0f);  // the stage fails a second after the cut; its screen opens
    const auto& pieces = lasers->spawnedCables();
    // Both pieces must outlive the failure. The comparison below pairs them by index, so their
    // order in the list matters too.
    ASSERT_EQ(pieces.size(), 2u);
    std::vector<std::vector<engine::Vec3>> settled;
    for (size_t k = 0; k < pieces.size(); ++k) {
        auto& at = settled.emplace_back();
        for (size_t i = 0; i < pieces[k]->jointTransforms.size(); ++i) {
            const engine::Vec3 p = pieces[k]->jointTransforms[i]->position();
            at.push_back(p);
            EXPECT_LT(glm::length(p - laid[k][i]), 0.5f) << "piece " << k << " node " << i;
            // Height is measured from the board, so a piece left hanging in the air fails even if
            // it kept its place.
            EXPECT_LT(p.y - board.y, 0.2f) << "piece " << k << " node " << i;
        }
    }
    // One more second must move no node by more than a hundredth: the pieces are at rest, not
    // still creeping.
    scene.StepSeconds(1.0f);
    for (size_t k = 0; k < pieces.size(); ++k) {
        for (size_t i = 0; i < settled[k].size(); ++i) {
            EXPECT_LT(glm::length(pieces[k]->jointTransforms[i]->position() - settled[k][i]), 0.01f) << k << " " << i;
        }
    }
}

}  // namespace
}  // namespace wirecity
