/*
 * Checks the geometry that places an eye before a board. BoardFramingPoints turns a board into
 * points, FreeViewAreas turns covered parts of the screen into margins, and FitEyeToPoints and
 * CentreEyeOnPoints take points and margins and give an eye. ViewMargins is the common currency:
 * distances from the four edges in fractions of the view. Results are judged by projecting the
 * points again or by comparing rectangles, so the tests don't depend on how an eye was found.
 */
#include "game/presentation/board_framing.h"

#include <gtest/gtest.h>

#include <cmath>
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
    // In the order left, right, bottom, top: the points must fit in 0.92 of the width and 0.68 of
    // the height, and the middle of that area lies below the middle of the screen.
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
            // Second measurement from the preferred eye, to learn which of the two promises
            // applies: keep that eye, or back away just enough.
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

TEST(FreeViewAreas, HoldTheLargestFreeRectangleAndNoneOverlapsACoveredOne) {
    const ViewRect card{{0.1f, 0.3f}, {0.9f, 0.7f}};
    const ViewRect badge{{0.25f, 0.72f}, {0.75f, 0.8f}};
    // The expected margins come from comparing areas. Below the card lies a band 0.3 high across
    // the full width. The badge cuts the band above to 0.2, so below wins. The banner cuts the
    // band below to 0.25, so the full 0.3 above wins, which is a bottom margin of 0.7.
    const struct {
        std::vector<ViewRect> covered;
        bool any;
        ViewMargins largest;  // as margins: left, right, bottom, top
    } cases[] = {
        {{}, true, {0, 0, 0, 0}},
        {{{{0, 0}, {1, 1}}}, false, {}},
        {{card}, true, {0, 0, 0, 0.7f}},         // the band below the card, not above it nor a side strip
        {{card, badge}, true, {0, 0, 0, 0.7f}},  // the badge leaves less above
        {{card, {{0.4f, 0.0f}, {0.6f, 0.05f}}}, true, {0, 0, 0.7f, 0}},  // a banner makes the band above the larger
    };
    for (const auto& c : cases) {
        const std::vector<ViewMargins> areas = FreeViewAreas(c.covered, 0.05f);
        EXPECT_EQ(!areas.empty(), c.any) << c.covered.size();
        float bestArea = -1.0f;
        ViewMargins best{};
        for (const ViewMargins& a : areas) {
            // Right and top margins are measured from the far edges, so they are taken from 1 to
            // get the rectangle's upper corner.
            const ViewRect r{{a.left, a.bottom}, {1.0f - a.right, 1.0f - a.top}};
            for (const ViewRect& k : c.covered) {
                constexpr float e = 1e-5f;
                // Two rectangles are apart as soon as one lies wholly to one side of the other.
                // The small slack lets them share an edge in spite of rounding.
                EXPECT_TRUE(r.max.x <= k.min.x + e || r.min.x >= k.max.x - e || r.max.y <= k.min.y + e || r.min.y >= k.max.y - e);
            }
            const float area = (r.max.x - r.min.x) * (r.max.y - r.min.y);
            // The strict comparison keeps the earlier of equal areas. With the card alone the
            // bands below and above are both 0.3 high, so the order of the returned areas counts.
            if (area > bestArea) bestArea = area, best = a;
        }
        if (!c.any) continue;
        EXPECT_NEAR(best.left, c.largest.left, 1e-5f);
        EXPECT_NEAR(best.right, c.largest.right, 1e-5f);
        EXPECT_NEAR(best.bottom, c.largest.bottom, 1e-5f);
        EXPECT_NEAR(best.top, c.largest.top, 1e-5f);
    }
}

TEST(CentreEyeOnPoints, CentresThePointsInTheMarginsBackingAwayOnlyWhereTheyDoNotFit) {
    engine::Camera camera;
    // The constructor takes w first, so this is no rotation: the eye looks along +z with x to the
    // right and y up.
    const engine::Quat ahead(1.0f, 0.0f, 0.0f, 0.0f);
    const std::vector<engine::Vec3> sign{{-2, -1, 10}, {2, -1, 10}, {-2, 1, 10}, {2, 1, 10}};
    // Ten units away a 60 degree view is 2 * 10 * tan 30 = 11.55 across, so the 4 by 2 sign takes
    // 0.35 of the width and 0.17 of the height. The first and third margins leave 0.4 of the
    // height, which is enough. The second leaves 0.1, so the eye must go back to about 17.3 units
    // away.
    const struct {
        ViewMargins margins;
        bool backsAway;
    } cases[] = {{{0.0f, 0.0f, 0.6f, 0.0f}, false}, {{0.0f, 0.0f, 0.85f, 0.05f}, true}, {{0.3f, 0.0f, 0.0f, 0.6f}, false}};
    for (const auto& c : cases) {
        const CentredEye fit = CentreEyeOnPoints(sign, ahead, 60.0f, 1.0f, c.margins, engine::Vec3(0.0f));
        // Looking along +z, backing away shows as a negative z. Where the sign fits, the eye may
        // shift sideways or up and down but keeps its depth.
        EXPECT_EQ(fit.eye.z < -1e-4f, c.backsAway);
        EXPECT_EQ(fit.distance > 0.0f, c.backsAway);
        // Seen from the eye, the sign's middle sits in the middle of the margins.
        const float tanHalf = std::tan(glm::radians(30.0f));
        const engine::Vec3 d = engine::Vec3(0, 0, 10) - fit.eye;
        // Dividing by depth times tanHalf gives -1 to 1 across the view, and the rest maps that to
        // 0 to 1. No aspect appears because it is 1 here.
        const engine::Vec2 viewport = engine::Vec2(d.x, d.y) / (d.z * tanHalf) * 0.5f + 0.5f;
        // For the third case the middle is 0.5 * (0.3 + 1) = 0.65 across and 0.5 * (1 - 0.6) = 0.2
        // up.
        EXPECT_NEAR(viewport.x, 0.5f * (c.margins.left + 1.0f - c.margins.right), 1e-3f);
        EXPECT_NEAR(viewport.y, 0.5f * (c.margins.bottom + 1.0f - c.margins.top), 1e-3f);
    }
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
    // Without a socket or tip the loop below would check nothing and pass.
    ASSERT_FALSE(centres.empty());
    for (const engine::Vec3& c : centres) {
        // Two opposite corners on the board's plane and a point above stand for the padding;
        // points beyond these are allowed.
        for (const engine::Vec3& corner : {engine::Vec3(-0.5f, 0, -0.5f), engine::Vec3(0.5f, 0, 0.5f), engine::Vec3(0, 0.5f, 0)}) {
            const bool found = std::any_of(points.begin(), points.end(),
                                           [&](const engine::Vec3& p) { return glm::distance(p, c + corner) < 1e-4f; });
            EXPECT_TRUE(found) << c.x << "," << c.z;
        }
    }
}

}  // namespace
}  // namespace wirecity
