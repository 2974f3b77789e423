#include <set>
#include <string>

#include <gtest/gtest.h>

#include "game/colors/electro_color_target.h"
#include "game/colors/electro_colors_config.h"
#include "game/flow/segment_view.h"
#include "game/flow/stages_set.h"
#include "tests/game/colors/power_test_support.h"

namespace wirecity {
namespace {

using testing::PowerScene;

TEST(PowerContent, EveryColourHasAMaterialForEveryKindAndBothSkinsOfEachPiece) {
    PowerScene t;
    for (const ElectroColorConfig* color : t.colors->colors) {
        for (int type = 0; type <= 6; ++type) {
            EXPECT_NE(color->GetMaterialForType(ElectroColorType(type)), nullptr) << color->id << " " << type;
        }
        EXPECT_EQ(color->cableSkins.size(), 2u) << color->id;
        ASSERT_EQ(color->powerBoxesSkins.size(), 2u) << color->id;
        EXPECT_EQ(color->powerBoxesSkins[1].skinMaterials.size(), 2u) << color->id;
    }
}

TEST(PowerContent, PiecesAndBoardsInstanceAndKnowTheirParts) {
    PowerScene t;
    for (const char* path : {"prefabs/source", "prefabs/source_switching", "prefabs/power_box", "prefabs/segment"}) {
        EXPECT_NO_THROW(t.Instantiate(path)) << path;
    }
    struct Board {
        const char* path;
        size_t connectors;
        size_t targets;
    };
    // Sources and boxes have a connector each, cables one per tip.
    for (const Board& b : {Board{"segments/stage01_a", 4, 1}, Board{"segments/stage02_b", 8, 2},
                           Board{"segments/stage03_a", 7, 1}, Board{"segments/stage03_b", 11, 2}}) {
        auto* segment = t.Instantiate(b.path).GetComponent<SegmentView>();
        ASSERT_NE(segment, nullptr) << b.path;
        EXPECT_EQ(segment->GetConnectorsInSegment().size(), b.connectors) << b.path;
        EXPECT_EQ(segment->GetTargetsInSegment().size(), b.targets) << b.path;
    }
    t.Step();
}

// Every board of every stage set has power boxes, and plugging its cables as its recorded solution
// says powers every box with the colour it expects, so each board can be won.
TEST(PowerContent, EveryStageBoardIsWonByPluggingItsCablesAsItsSolutionSays) {
    PowerScene t;
    std::set<std::string> paths;
    for (const char* set : {"stages/sets/control", "stages/sets/funnel_b"}) {
        for (const StageConfig* stage : t.resources().Load<StagesSet>(set).stages) {
            EXPECT_FALSE(stage->segmentPaths.empty()) << stage->resourcePath();
            paths.insert(stage->segmentPaths.begin(), stage->segmentPaths.end());
        }
    }
    ASSERT_FALSE(paths.empty());
    int index = 0;
    for (const std::string& path : paths) {
        engine::Node& root = t.Instantiate(path);
        auto* segment = root.GetComponent<SegmentView>();
        ASSERT_NE(segment, nullptr) << path;
        const auto targets = segment->GetTargetsInSegment();
        EXPECT_FALSE(targets.empty()) << path;
        SegmentsController::SegmentStarted.Raise(segment, index++);
        t.Step();
        PowerScene::PlugBySolution(*segment);
        t.Step();
        for (ElectroColorTarget* target : targets) {
            EXPECT_TRUE(target->IsTargetAchieved()) << path << " " << target->node().name() << " gets "
                                                    << PowerScene::IdOf(*target->baseConnector());
        }
        // One board at a time, as in play: a world holding every board at once outgrows the
        // physics' pool of contacts.
        t.scene().Destroy(root);
    }
}

}  // namespace
}  // namespace wirecity
