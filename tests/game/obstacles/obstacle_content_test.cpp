/*
 * Checks a fixtures folder of broken obstacle data from two sides and expects the same faults from
 * both. The first test has ContentValidator collect every fault in one pass; the second loads the
 * same items one at a time and catches the LoadError that stops each load. Both take file and
 * pointer from one shared table, so a fixture and its row have to change together.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/data/load_error.h"
#include "engine/scene/resources.h"
#include "game/economy/skins_config.h"
#include "game/levels/content_validator.h"
#include "game/obstacles/laser_obstacles_config.h"
#include "tests/support/test_scene.h"

namespace wirecity {
namespace {

using ::testing::HasSubstr;

std::filesystem::path Broken() { return testing::FixturesFolder() / "obstacles"; }

struct Fault {
    const char* file;
    const char* pointer;
    const char* text;
};

// The second test picks rows by index: 0 to 2 must stay templates that can be instantiated, and 3
// the laser settings.
const Fault kFaults[] = {
    {"prefabs/blocker_without_connector.json", "/children/0/components/1", "PoweredObstacleConnector"},
    {"prefabs/laser_without_beams.json", "/components/0", "at least one LaserBeam"},
    {"prefabs/switcher_beside_no_laser.json", "/components/0", "same node as its LaserObstacle"},
    {"configs/lasers.json", "/damagedCableSkins/1", "cable skin 1"},
};

TEST(ObstacleContent, ValidateNamesTheFileAndPointerOfEveryBrokenObstacleAndMissingPiece) {
    engine::Resources resources(Broken());
    const auto faults = ContentValidator(resources).Validate();
    // Equal counts also rule out a fault in a file outside the table, which the loop below would
    // pass over.
    ASSERT_EQ(faults.size(), std::size(kFaults));
    for (const Fault& expected : kFaults) {
        bool found = false;
        for (const ContentFault& fault : faults) {
            if (fault.file.find(expected.file) == std::string::npos) continue;
            found = true;
            EXPECT_THAT(fault.message, HasSubstr(std::string(expected.file) + ": " + expected.pointer));
            EXPECT_THAT(fault.message, HasSubstr(expected.text));
        }
        EXPECT_TRUE(found) << expected.file;
    }
}

TEST(ObstacleContent, TheGameStopsTheLoadOfABrokenObstacleWithTheSameFault) {
    for (const Fault& expected : {kFaults[0], kFaults[1], kFaults[2]}) {
        testing::TestScene t(Broken());
        std::string template_path = expected.file;
        // Cuts the five characters of ".json": "prefabs/laser_without_beams.json" becomes
        // "prefabs/laser_without_beams", the form Instantiate takes.
        template_path = template_path.substr(0, template_path.size() - 5);
        try {
            t.Instantiate(template_path);
            ADD_FAILURE() << template_path << " loaded";
        } catch (const engine::LoadError& error) {
            EXPECT_THAT(error.file, HasSubstr(expected.file));
            EXPECT_EQ(error.pointer, expected.pointer);
            EXPECT_THAT(error.what(), HasSubstr(expected.text));
        }
    }
    engine::Resources resources(Broken());
    try {
        LaserObstaclesInstaller::Validate(resources.Load<LaserObstaclesConfig>("configs/lasers"),
                                          &resources.Load<SkinsConfig>("configs/skins"), resources);
        ADD_FAILURE() << "a cable skin without pieces installed";
    } catch (const engine::LoadError& error) {
        EXPECT_EQ(error.pointer, kFaults[3].pointer);
        EXPECT_THAT(error.what(), HasSubstr("skins/cable_1.json"));
    }
}

}  // namespace
}  // namespace wirecity
