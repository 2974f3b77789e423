#include "game/presentation/board_framing.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "game/cables/attachement_point.h"
#include "game/cables/cable_tip_view.h"
#include "game/flow/segment_view.h"
#include "tests/game/colors/power_test_support.h"
#include "tests/game/presentation/framing_test_support.h"

namespace wirecity {
namespace {

using testing::kAspects;
using testing::LeastInside;

TEST(FitEyeToPoints, SeesEveryPointInsideTheMarginsOnEveryWindowShapeAndKeepsAnEyeThatAlreadyDoes) {
    const engine::Quat rotation = engine::QuatFromEulerDegrees({56.0f, 0.0f, 0.0f});
    const ViewMargins margins{0.04f, 0.04f, 0.11f, 0.21f};
    const engine::Vec3 preferred{0.0f, 10.0f, -7.5f};
    struct Board {
        const char* name;
        std::vector<engine::Vec3> points;
    };
    const Board boards[] = {
        {"wide", {{-4.5f, 0.0f, -1.5f}, {4.5f, 0.0f, -1.5f}, {-3.0f, 0.0f, 2.0f}, {3.5f, 0.3f, 1.8f}}},
        {"deep", {{0.0f, 0.0f, -4.0f}, {0.5f, 0.0f, 4.5f}, {-1.0f, 0.2f, 0.0f}}},
        {"off centre", {{3.0f, 0.0f, 2.0f}, {6.5f, 0.0f, 3.0f}, {4.0f, 0.0f, 5.0f}}},
        {"small", {{-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f}}},
    };
    testing::TestScene scene;
    engine::Node& node = scene.scene().CreateNode("Camera");
    auto& camera = node.AddComponent<engine::Camera>();
    for (const Board& board : boards) {
        for (const float aspect : kAspects) {
            camera.SetAspect(aspect);
            const engine::Vec3 eye = FitEyeToPoints(board.points, rotation, camera.fieldOfView, aspect, margins, preferred);
            node.SetPositionAndRotation(eye, rotation);
            const float least = LeastInside(camera, board.points, margins);
            EXPECT_GE(least, -1e-4f) << board.name << " at " << aspect;
            node.SetPosition(preferred);
            const bool preferredSeesAll = LeastInside(camera, board.points, margins) >= 0.0f;
            if (preferredSeesAll) {
                EXPECT_EQ(eye, preferred) << board.name << " at " << aspect;
            } else {
                EXPECT_LT(least, 1e-3f) << "backs away no further than needed: " << board.name << " at " << aspect;
            }
        }
    }
    EXPECT_EQ(FitEyeToPoints({}, rotation, 60.0f, 1.0f, margins, preferred), preferred);
}

TEST(BoardFramingPoints, SurroundEverySocketAndTipOfARealBoardByThePadding) {
    testing::PowerScene t;
    engine::Node& root = t.Instantiate("segments/stage02_b");
    root.SetPosition({24.0f, 0.0f, 0.0f});
    t.Step();
    const std::vector<engine::Vec3> points = BoardFramingPoints(*root.GetComponent<SegmentView>(), 0.5f);
    std::vector<engine::Vec3> centres;
    for (const auto* p : root.GetComponentsInChildren<AttachementPoint>()) centres.push_back(p->node().position());
    for (const auto* tip : root.GetComponentsInChildren<CableTipView>()) centres.push_back(tip->node().position());
    ASSERT_FALSE(centres.empty());
    for (const engine::Vec3& c : centres) {
        for (const engine::Vec3& corner : {engine::Vec3(-0.5f, 0, -0.5f), engine::Vec3(0.5f, 0, 0.5f), engine::Vec3(0, 0.5f, 0)}) {
            const bool found = std::any_of(points.begin(), points.end(),
                                           [&](const engine::Vec3& p) { return glm::distance(p, c + corner) < 1e-4f; });
            EXPECT_TRUE(found) << c.x << "," << c.z;
        }
    }
}

}  // namespace
}  // namespace wirecity
