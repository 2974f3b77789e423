#include <string>

#include <gtest/gtest.h>

#include "game/colors/electro_color_target.h"
#include "game/colors/electro_colors_config.h"
#include "game/flow/segment_view.h"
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
    for (const Board& b : {Board{"segments/sandbox/power_a", 2, 1}, Board{"segments/sandbox/power_b", 3, 1},
                           Board{"segments/sandbox/power_c", 6, 2}}) {
        auto* segment = t.Instantiate(b.path).GetComponent<SegmentView>();
        ASSERT_NE(segment, nullptr) << b.path;
        EXPECT_EQ(segment->GetConnectorsInSegment().size(), b.connectors) << b.path;
        EXPECT_EQ(segment->GetTargetsInSegment().size(), b.targets) << b.path;
    }
    t.Step();
}

}  // namespace
}  // namespace wirecity
