/*
 * Checks a camera that follows the board being played, and the function that backs an eye away
 * until a set of points fits the window. The camera is driven by raising the static SegmentStarted
 * event by hand, with no stage behind it, and its node's position is then read. LeastInside
 * reduces "everything is in view" to one signed number, which both the made-up point sets and the
 * real boards are held to. Real boards are loaded, placed and stepped once before the event, since
 * the framing is worked out from where their parts stand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "game/cables/attachement_point.h"
#include "game/cables/cable_tip_view.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_controller.h"
#include "game/presentation/board_camera.h"
#include "tests/game/cables/cable_test_support.h"
#include "tests/game/colors/power_test_support.h"

namespace wirecity {
namespace {

using testing::CableScene;
using testing::PowerScene;

// Window shapes from a tall phone to a wide desktop.
constexpr float kAspects[] = {9.0f / 19.5f, 9.0f / 16.0f, 3.0f / 4.0f, 1.0f, 16.0f / 10.0f, 16.0f / 9.0f};

TEST(BoardCamera, StandsOverTheFirstSegmentAtOnceAndGlidesToTheNext) {
    CableScene t;
    auto& camera = t.Spawn<BoardCamera>("Camera", [](BoardCamera& c) {
        c.offset = {0.0f, 10.0f, -5.0f};
        c.rotation = {60.0f, 0.0f, 0.0f};
        c.moveSpeed = 4.0f;
    });
    engine::Node& first = t.scene().CreateNode("First");
    engine::Node& second = t.scene().CreateNode("Second");
    second.SetPosition({12.0f, 0.0f, 0.0f});
    auto& a = first.AddComponent<SegmentView>();
    auto& b = second.AddComponent<SegmentView>();
    // No step follows before the position is read, so the jump has to happen while the event is
    // being raised.
    SegmentsController::SegmentStarted.Raise(&a, 0);
    EXPECT_EQ(camera.node().position(), engine::Vec3(0.0f, 10.0f, -5.0f));
    // A pitch of 60 degrees looks along (0, -sin 60, cos 60) = (0, -0.866, 0.5); a dot product of
    // 1 between unit vectors means the same direction.
    EXPECT_NEAR(glm::dot(camera.node().forward(), glm::normalize(engine::Vec3(0.0f, -0.866f, 0.5f))), 1.0f, 1e-3f);
    SegmentsController::SegmentStarted.Raise(&b, 1);
    t.Step();
    // One frame must move the camera noticeably yet stop short of the new board, which tells a
    // glide from both a jump and a standstill.
    EXPECT_GT(camera.node().position().x, 0.5f);
    EXPECT_LT(camera.node().position().x, 12.0f);
    t.StepSeconds(2.0f);
    // If each frame covers a share of the remaining way at a rate of 4 a second, two seconds leave
    // about e^-8 of 12 units, or 0.004, inside the tolerance.
    EXPECT_NEAR(camera.node().position().x, 12.0f, 0.01f);
}

// How far inside the margins the least-inside point lies, in viewport fractions; negative when one is cut off.
float LeastInside(const engine::Camera& camera, const std::vector<engine::Vec3>& points, const ViewMargins& m) {
    // An empty list returns this 1.0 and so counts as well inside; callers that gather points from
    // a board must check that they found some.
    float least = 1.0f;
    for (const engine::Vec3& p : points) {
        const engine::Vec3 v = camera.WorldToViewportPoint(p);
        // With a left margin of 0.04 a point at x = 0.03 gives -0.01. Taking v.z into the minimum
        // makes a point with negative depth count as cut off even where its x and y look fine.
        least = std::min({least, v.x - m.left, 1.0f - m.right - v.x, v.y - m.bottom, 1.0f - m.top - v.y, v.z});
    }
    return least;
}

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
            // Measured before the node is moved to the preferred place below, because LeastInside
            // reads the camera where it stands now.
            const float least = LeastInside(camera, board.points, margins);
            EXPECT_GE(least, -1e-4f) << board.name << " at " << aspect;
            node.SetPosition(preferred);
            const bool preferredSeesAll = LeastInside(camera, board.points, margins) >= 0.0f;
            if (preferredSeesAll) {
                // Exact equality on purpose: an eye that already sees everything is handed back
                // untouched, not recomputed to nearly the same place.
                EXPECT_EQ(eye, preferred) << board.name << " at " << aspect;
            } else {
                // The tightest point must rest on a margin to within a thousandth of the view; a
                // larger value would mean the eye went too far back.
                EXPECT_LT(least, 1e-3f) << "backs away no further than needed: " << board.name << " at " << aspect;
            }
        }
    }
    // With no points there is nothing to fit, so the preferred eye comes back.
    EXPECT_EQ(FitEyeToPoints({}, rotation, 60.0f, 1.0f, margins, preferred), preferred);
}

// The boards that once reached past a portrait window, and their neighbours.
TEST(BoardCamera, EveryTipAndSocketOfTheWidestBoardsIsInViewOnEveryWindowShape) {
    const char* segments[] = {"segments/stage02_b", "segments/stage03_b", "segments/stage09_b", "segments/stage10_b",
                              "segments/stage11_b", "segments/stage12_a", "segments/stage12_b", "segments/stage01_a"};
    for (const char* path : segments) {
        for (const float aspect : kAspects) {
            // A fresh scene for each pair makes this the camera's first segment, which it jumps
            // to; no gliding time is needed before measuring.
            PowerScene t;
            engine::Node& cameraNode = t.scene().CreateNode("MainCamera");
            auto& camera = cameraNode.AddComponent<engine::Camera>();
            camera.SetAspect(aspect);
            auto& board = cameraNode.AddComponent<BoardCamera>([](BoardCamera& c) {
                c.offset = {0.0f, 10.0f, -7.5f};
                c.rotation = {56.0f, 0.0f, 0.0f};
            });
            engine::Node& root = t.Instantiate(path);
            // Away from the origin, so a framing that forgot to follow the board would miss it.
            root.SetPosition({24.0f, 0.0f, 0.0f});
            t.Step();
            SegmentsController::SegmentStarted.Raise(root.GetComponent<SegmentView>(), 0);
            std::vector<engine::Vec3> points;
            for (const auto* p : root.GetComponentsInChildren<AttachementPoint>()) points.push_back(p->node().position());
            for (const auto* tip : root.GetComponentsInChildren<CableTipView>()) points.push_back(tip->node().position());
            ASSERT_FALSE(points.empty()) << path;
            EXPECT_GT(LeastInside(camera, points, board.margins), 0.0f) << path << " at " << aspect;
        }
    }
}

}  // namespace
}  // namespace wirecity
