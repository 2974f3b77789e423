/*
 * Checks the order in which cables may be plugged on boards with lasers. A board is instantiated
 * from its segment, tip and socket paths are turned into solver moves, and the safety object built
 * on the board's root either names the first move that puts a cable in an active beam or looks for
 * an order that avoids it.
 */
#include "game/levels/laser_safety.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/node.h"
#include "game/cables/attachement_point.h"
#include "game/cables/cable_tip_view.h"
#include "tests/game/obstacles/obstacle_test_support.h"

namespace wirecity {
namespace {

// The game's boards woken with the game's settings and never stepped, as the level tool reads them.
struct LaserBoard {
    // Declared before the root, which is a reference to a node this scene instantiates during
    // construction.
    testing::ObstacleScene t;
    engine::Node& root;

    explicit LaserBoard(const std::string& segment) : root(t.Instantiate("segments/" + segment)) {}

    // Both paths are relative to the board's root and must exist there, as the nodes found are
    // dereferenced at once.
    SolutionMove Move(const std::string& tip, const std::string& socket) {
        SolutionMove move;
        move.tip = root.Find(tip)->GetComponent<CableTipView>();
        move.socket = root.Find(socket)->GetComponent<AttachementPoint>();
        return move;
    }
};

TEST(LaserSafety, TellsWhichPlugOrdersKeepEveryCableOutOfTheActiveBeams) {
    struct Case {
        const char* segment;
        std::vector<std::pair<const char*, const char*>> moves;
        // Index of the first move that breaks the rule, or empty when the whole order is safe.
        // Taking the blue tip back out of the blocker as the third move gives 2.
        std::optional<size_t> unsafe;
    };
    const Case cases[] = {
        // The blocker must be powered before a cable crosses its beam.
        {"stage14_a", {{"CableBlue/TipEnd", "Blocker/Power/Socket/Point"}, {"CableRed/TipEnd", "BoxRed/Socket/Point"},
                       {"CableYellow/TipEnd", "BoxYellow/Socket/Point"}}, std::nullopt},
        {"stage14_a", {{"CableRed/TipEnd", "BoxRed/Socket/Point"}, {"CableBlue/TipEnd", "Blocker/Power/Socket/Point"}},
         size_t(0)},
        // Unplugged, the blocker's beam comes back over the plugged cable before the board is done.
        {"stage14_a", {{"CableBlue/TipEnd", "Blocker/Power/Socket/Point"}, {"CableRed/TipEnd", "BoxRed/Socket/Point"},
                       {"CableBlue/TipEnd", "BoxYellow/Socket/Point"}, {"CableYellow/TipEnd", "BoxYellow/Socket/Point"}},
         size_t(2)},
        // The switcher's first advance takes the beam off the crossing; plugged first, it cannot be.
        {"stage15_a", {{"CableBlue/TipEnd", "Switcher/Power/Socket/Point"}, {"CableRed/TipEnd", "BoxRed/Socket/Point"}},
         std::nullopt},
        {"stage15_a", {{"CableRed/TipEnd", "BoxRed/Socket/Point"}, {"CableBlue/TipEnd", "Switcher/Power/Socket/Point"}},
         size_t(0)},
    };
    for (const Case& c : cases) {
        // A new board for each case, since the moves hold pointers into its nodes.
        LaserBoard board(c.segment);
        std::vector<SolutionMove> moves;
        for (const auto& [tip, socket] : c.moves) moves.push_back(board.Move(tip, socket));
        const LaserSafety safety(board.root);
        EXPECT_EQ(safety.FirstUnsafeMove(moves), c.unsafe) << c.segment << " " << c.moves.front().first;
    }
}

TEST(LaserSafety, FindsASafeOrderWhereOneExistsAndNoneForABoardWithoutLasers) {
    LaserBoard board("stage14_a");
    const LaserSafety safety(board.root);
    EXPECT_EQ(safety.beamCount(), 1u);
    // The blocker's move is handed in last and must come out first, so returning the moves in the
    // order given would fail.
    const auto safe = safety.SafeOrder({board.Move("CableRed/TipEnd", "BoxRed/Socket/Point"),
                                        board.Move("CableYellow/TipEnd", "BoxYellow/Socket/Point"),
                                        board.Move("CableBlue/TipEnd", "Blocker/Power/Socket/Point")});
    ASSERT_TRUE(safe);
    EXPECT_EQ((*safe)[0].socket->node().Path(), "segments/stage14_a/Blocker/Power/Socket/Point");
    // With the move that powers the blocker left out, no order of the other two keeps the cables
    // clear.
    EXPECT_FALSE(safety.SafeOrder({board.Move("CableRed/TipEnd", "BoxRed/Socket/Point"),
                                   board.Move("CableYellow/TipEnd", "BoxYellow/Socket/Point")}));

    LaserBoard plain("stage01_a");
    EXPECT_EQ(LaserSafety(plain.root).beamCount(), 0u);
    // With no beams on the board, no move can be unsafe.
    EXPECT_EQ(LaserSafety(plain.root).FirstUnsafeMove({plain.Move("Cable/TipEnd", "Box/Socket/Point")}), std::nullopt);
}

}  // namespace
}  // namespace wirecity
