#include "game/levels/segment_solver.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/scene/node.h"
#include "game/cables/attachement_point.h"
#include "game/cables/attachement_point_mover.h"
#include "game/cables/attachement_points_config.h"
#include "game/cables/cable_config.h"
#include "game/cables/cable_tip_auto_attach_on_start.h"
#include "game/cables/cable_tip_view.h"
#include "game/cables/cable_view.h"
#include "game/colors/electro_color_source.h"
#include "game/colors/electro_color_target.h"
#include "game/colors/electro_colors_config.h"
#include "game/economy/skins_config.h"
#include "game/flow/segments_config.h"
#include "game/input/input_config.h"
#include "game/obstacles/powered_obstacle_moving.h"
#include "game/obstacles/powered_obstacles_config.h"
#include "game/presentation/tutorial_3d_text.h"
#include "tests/support/test_scene.h"

namespace wirecity {
namespace {

// Boards built from templates and woken as in the game, with the game's configuration, never
// stepped: the solver reads them as they are authored.
class SolverScene : public testing::TestScene {
public:
    explicit SolverScene(std::filesystem::path content = testing::ContentFolder()) : TestScene(std::move(content)) {
        colors = &resources().Load<ElectroColorsConfig>("configs/electro_colors");
        cables = &resources().Load<CableConfig>("configs/cables");
        auto& skins = resources().Load<SkinsConfig>("configs/skins");
        skins.ReadPowerBoxSkinViews(resources());
        engine::Container& c = scene().container();
        c.Register(*colors);
        c.Register(*cables);
        c.Register(skins);
        c.Register(resources().Load<SegmentsConfig>("configs/segments"));
        c.Register(resources().Load<AttachementPointsConfig>("configs/attachement_points"));
        c.Register(resources().Load<InputConfig>("configs/input"));
        c.Register(resources().Load<TutorialConfig>("configs/tutorial"));
        c.Register(resources().Load<PoweredObstaclesConfig>("configs/powered_obstacles"));
    }

    SegmentSolveReport Solve(engine::Node& root) const { return SegmentSolver(*cables, *colors).Solve(root); }

    template <class T>
    static T& Part(engine::Node& root, const std::string& path) {
        engine::Node* node = root.Find(path);
        EXPECT_NE(node, nullptr) << path;
        T* component = node ? node->GetComponent<T>() : nullptr;
        EXPECT_NE(component, nullptr) << path;
        return *component;
    }

    ElectroColorsConfig* colors = nullptr;
    CableConfig* cables = nullptr;
};

TEST(SegmentSolver, TheColourRuleCountsEachArrivedColourOnce) {
    SolverScene t;
    auto color = [&](const char* id) { return t.colors->GetColorById(id); };
    struct Case {
        std::vector<const char*> arrived;
        const char* expected;  // nullptr: the connector keeps its colour
    };
    for (const Case& c : {Case{{}, "Black"}, Case{{"Red"}, "Red"}, Case{{"Red", "Yellow"}, "Orange"},
                          Case{{"Blue", "Red"}, "Purple"}, Case{{"Red", "Orange"}, "White"},
                          Case{{"Red", "Yellow", "Blue"}, "White"}, Case{{"Red", "Yellow", "Blue", "Green"}, nullptr}}) {
        std::vector<ElectroColorConfig*> arrived;
        for (const char* id : c.arrived) arrived.push_back(color(id));
        const auto result = t.colors->GetColorForArrivedColors(arrived);
        if (!c.expected) {
            EXPECT_FALSE(result.has_value()) << arrived.size();
        } else {
            ASSERT_TRUE(result.has_value()) << c.expected;
            EXPECT_EQ(*result, color(c.expected)) << c.expected;
        }
    }
}

// The first board, changed one way at a time before it is solved.
TEST(SegmentSolver, TheFirstBoardAndWhatMakesItUnsolvableOrSolvedAtStart) {
    struct Case {
        const char* name;
        std::function<void(engine::Node&, SolverScene&)> edit;
        int solutions;
        int shortestMoves;
        bool solvedAtStart;
    };
    const std::vector<Case> cases = {
        {"as authored", [](engine::Node&, SolverScene&) {}, 1, 1, false},
        {"the box wants a colour no source gives",
         [](engine::Node& root, SolverScene& t) {
             SolverScene::Part<ElectroColorTarget>(root, "Box").expectedColor = t.colors->GetColorById("Blue");
         },
         0, -1, false},
        {"the cable cannot stretch from the source to the box",
         [](engine::Node& root, SolverScene&) { SolverScene::Part<CableView>(root, "Cable").stretchiness = 0.5f; }, 0, -1,
         false},
        {"the free tip is plugged into the box at start",
         [](engine::Node& root, SolverScene&) {
             SolverScene::Part<CableTipAutoAttachOnStart>(root, "Cable/TipEnd").targetPoint =
                 &SolverScene::Part<AttachementPoint>(root, "Box/Socket/Point");
         },
         1, 0, true},
    };
    for (const Case& c : cases) {
        SolverScene t;
        engine::Node& root = t.Instantiate("segments/stage01_a");
        c.edit(root, t);
        const SegmentSolveReport report = t.Solve(root);
        EXPECT_EQ(report.solutions, c.solutions) << c.name;
        EXPECT_EQ(report.shortestMoves, c.shortestMoves) << c.name;
        EXPECT_EQ(report.solvedAtStart, c.solvedAtStart) << c.name;
        EXPECT_EQ(report.cables, 1) << c.name;
        EXPECT_EQ(report.boxes, 1) << c.name;
    }
    SolverScene t;
    engine::Node& root = t.Instantiate("segments/stage01_a");
    const SegmentSolveReport report = t.Solve(root);
    ASSERT_EQ(report.moves.size(), 1u);
    EXPECT_EQ(report.moves[0].tip, &SolverScene::Part<CableTipView>(root, "Cable/TipEnd"));
    EXPECT_EQ(report.moves[0].socket, &SolverScene::Part<AttachementPoint>(root, "Box/Socket/Point"));
    EXPECT_EQ(report.moves[0].waitForSource, nullptr);
}

// Three sources and a box with three sockets: whatever the box wants, the fewest plugs that mix
// it are found.
TEST(SegmentSolver, MixturesNeedTheirColoursAndNoOther) {
    struct Case {
        const char* expected;
        int shortestMoves;
    };
    for (const Case& c : {Case{"White", 3}, Case{"Orange", 2}, Case{"Green", 2}, Case{"Purple", 2}, Case{"Red", 1}}) {
        SolverScene t;
        engine::Node& root = t.Instantiate("segments/stage11_a");
        SolverScene::Part<ElectroColorTarget>(root, "BoxWhite").expectedColor = t.colors->GetColorById(c.expected);
        const SegmentSolveReport report = t.Solve(root);
        EXPECT_GT(report.solutions, 0) << c.expected;
        EXPECT_EQ(report.shortestMoves, c.shortestMoves) << c.expected;
        EXPECT_EQ(report.moves.size(), size_t(c.shortestMoves)) << c.expected;
        EXPECT_FALSE(report.solvedAtStart) << c.expected;
    }
}

TEST(SegmentSolver, ASwitchingSourceIsCaughtAtTheColourTheBoxNeeds) {
    SolverScene t;
    {
        // Its cable starts in the box: the tip goes to the source when it shows blue.
        engine::Node& root = t.Instantiate("segments/stage05_a");
        const SegmentSolveReport report = t.Solve(root);
        EXPECT_EQ(report.phases, 3u);
        EXPECT_EQ(report.switchingSources, 1);
        ASSERT_EQ(report.moves.size(), 1u);
        EXPECT_EQ(report.moves[0].socket, &SolverScene::Part<AttachementPoint>(root, "Source/Socket/Point"));
        EXPECT_EQ(report.moves[0].waitForSource, &SolverScene::Part<ElectroColorSource>(root, "Source"));
        EXPECT_EQ(report.moves[0].waitForColor, t.colors->GetColorById("Blue"));
    }
    {
        // Its cable starts in the source, which holds red while plugged: the tip is taken out and
        // put back at blue before the two cables go to the purple box.
        engine::Node& root = t.Instantiate("segments/stage08_a");
        const SegmentSolveReport report = t.Solve(root);
        ASSERT_EQ(report.moves.size(), 3u);
        EXPECT_EQ(report.moves[0].tip, &SolverScene::Part<CableTipView>(root, "CableSwitch/TipStart"));
        EXPECT_EQ(report.moves[0].socket, &SolverScene::Part<AttachementPoint>(root, "SourceSwitch/Socket/Point"));
        EXPECT_EQ(report.moves[0].waitForColor, t.colors->GetColorById("Blue"));
        EXPECT_EQ(report.moves[1].waitForSource, nullptr);
        EXPECT_EQ(report.moves[2].waitForSource, nullptr);
    }
}

// A moving socket counts as reachable only if it is within reach all along its slide.
TEST(SegmentSolver, AMovingSocketMustStayWithinReachAlongItsSlide) {
    for (const float slide : {2.0f, 12.0f}) {
        SolverScene t;
        engine::Node& root = t.Instantiate("segments/stage09_a");
        SolverScene::Part<AttachementPointMover>(root, "BoxBlue/Rail/Mover").moveDistance = slide;
        const SegmentSolveReport report = t.Solve(root);
        EXPECT_EQ(report.solutions > 0, slide < 5.0f) << slide;
    }
}

// The carrier's red box is out of the red cable's reach where it rests. Run by a tip in its power
// and stopped by that tip's next move, it is carried into reach.
TEST(SegmentSolver, ASliderIsRunAndStoppedToCarryASocketIntoReach) {
    struct Case {
        const char* name;
        std::function<void(engine::Node&)> edit;
        int moves;     // -1: no solution
        bool staged;   // the yellow tip goes into the slider's power first
        bool stopped;  // the yellow tip's move to its box stops the slider
    };
    const std::vector<Case> cases = {
        {"as authored", [](engine::Node&) {}, 3, true, true},
        {"its travel is too short to come near",
         [](engine::Node& root) { SolverScene::Part<PoweredObstacleMoving>(root, "Carrier").moveDistance = 0.5f; }, -1,
         false, false},
        {"the yellow tip runs it from the start",
         [](engine::Node& root) {
             SolverScene::Part<CableTipAutoAttachOnStart>(root, "CableYellow/TipEnd").targetPoint =
                 &SolverScene::Part<AttachementPoint>(root, "Carrier/Power/Socket/Point");
         },
         2, false, true},
        {"the box rests within reach",
         [](engine::Node& root) { root.Find("Carrier")->SetLocalPosition({0.8f, 0.0f, 1.8f}); }, 2, false, false},
    };
    for (const Case& c : cases) {
        SolverScene t;
        engine::Node& root = t.Instantiate("segments/stage17_b");
        c.edit(root);
        const SegmentSolveReport report = t.Solve(root);
        auto& carrier = SolverScene::Part<PoweredObstacleMoving>(root, "Carrier");
        auto& yellow = SolverScene::Part<CableTipView>(root, "CableYellow/TipEnd");
        auto* box = &SolverScene::Part<AttachementPoint>(root, "Carrier/Rail/Carriage/Box/Socket/Point");
        if (c.moves < 0) {
            EXPECT_EQ(report.solutions, 0) << c.name;
            continue;
        }
        ASSERT_EQ(report.moves.size(), size_t(c.moves)) << c.name;
        EXPECT_EQ(report.shortestMoves, c.moves) << c.name;
        EXPECT_EQ(report.moves.back().socket, box) << c.name;
        size_t next = 0;
        if (c.staged) {
            EXPECT_EQ(report.moves[0].tip, &yellow) << c.name;
            EXPECT_EQ(report.moves[0].socket, &SolverScene::Part<AttachementPoint>(root, "Carrier/Power/Socket/Point"))
                << c.name;
            EXPECT_EQ(report.moves[0].stopSlider, nullptr) << c.name;
            next = 1;
        }
        const SolutionMove& stop = report.moves[next];
        if (c.stopped) {
            EXPECT_EQ(stop.tip, &yellow) << c.name;
            EXPECT_EQ(stop.socket, &SolverScene::Part<AttachementPoint>(root, "BoxYellow/Socket/Point")) << c.name;
            EXPECT_EQ(stop.stopSlider, &carrier) << c.name;
            // The slackest stop for the red cable is the far end of the travel.
            EXPECT_FLOAT_EQ(stop.stopAt, carrier.moveDistance) << c.name;
        } else {
            for (const SolutionMove& move : report.moves) EXPECT_EQ(move.stopSlider, nullptr) << c.name;
        }
    }
}

TEST(SegmentSolver, ATipNeverGoesIntoASocketOfItsOwnGender) {
    SolverScene t(testing::FixturesFolder() / "levels/solve");
    engine::Node& root = t.Instantiate("segments/male_socket");
    ASSERT_TRUE(SolverScene::Part<AttachementPoint>(root, "Box/Socket/Point").IsMale());
    const SegmentSolveReport report = t.Solve(root);
    EXPECT_EQ(report.solutions, 0);
    EXPECT_TRUE(report.moves.empty());
}

// The box is beyond the reach of the source's cable alone; a loose cable with a female tip
// plugged onto its free end carries the power the rest of the way.
TEST(SegmentSolver, ACableWithAFemaleTipExtendsAnotherOne) {
    SolverScene t(testing::FixturesFolder() / "levels/solve");
    engine::Node& root = t.Instantiate("segments/extension");
    auto& female = SolverScene::Part<CableTipView>(root, "Extension/TipStart");
    ASSERT_FALSE(female.attachementPoint->IsMale());
    const SegmentSolveReport report = t.Solve(root);
    // Either cable may be the one in the source, and the source's cable either way round; the
    // fewest moves leave its tip in the source.
    EXPECT_EQ(report.solutions, 4);
    ASSERT_EQ(report.moves.size(), 2u);
    EXPECT_EQ(report.moves[0].tip, &SolverScene::Part<CableTipView>(root, "CableRed/TipEnd"));
    EXPECT_EQ(report.moves[0].socket, female.attachementPoint);
    EXPECT_EQ(report.moves[1].tip, &SolverScene::Part<CableTipView>(root, "Extension/TipEnd"));
    EXPECT_EQ(report.moves[1].socket, &SolverScene::Part<AttachementPoint>(root, "BoxRed/Socket/Point"));

    // Without the extension's reach the box is out of range.
    SolverScene::Part<CableView>(root, "Extension").stretchiness = 0.1f;
    EXPECT_EQ(t.Solve(root).solutions, 0);
}

// Each dead end is a way of plugging the search visits, and none of them wins.
TEST(SegmentSolver, DeadEndsAreSearchedAndNeverWin) {
    SolverScene t;
    engine::Node& root = t.Instantiate("segments/stage06_a");
    const SegmentSolveReport report = t.Solve(root);
    EXPECT_EQ(report.cables, 2);
    EXPECT_GT(report.assignments, uint64_t(report.solutions));
    ASSERT_EQ(report.moves.size(), 1u);
    EXPECT_EQ(report.moves[0].tip->cable(), &SolverScene::Part<CableView>(root, "CableRed"));
}

}  // namespace
}  // namespace wirecity
