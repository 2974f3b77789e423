// The built game plays k stages by itself from a fresh profile; the city's saved counters then
// say what the authored cities say k won stages make of them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/resources.h"
#include "engine/storage/sqlite_store.h"
#include "game/cities/cities_config.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_scene.h"

namespace wirecity {
namespace {

struct Counters {
    int city = 0;
    int parcels = 0;
    int neons = 0;
};

// k wins counted through the authored cities: every win but the first is preceded by a build
// that completes at most one parcel, or the city when its signs are all collected.
Counters AfterWins(const CitiesConfig& config, int wins) {
    Counters c;
    for (int win = 0; win < wins; ++win) {
        const CityStructureData& city = *config.predefinedCities[size_t(c.city) % config.predefinedCities.size()];
        if (c.neons == int(city.neons.size())) {
            c = Counters{c.city + 1, 0, 0};
        } else {
            int held = 0;
            for (int i = 0; i <= c.parcels && i < int(city.neonsDistribution.size()); ++i) held += city.neonsDistribution[size_t(i)];
            if (c.neons >= held) ++c.parcels;
        }
        ++c.neons;
    }
    return c;
}

class CityAutoplay : public ::testing::TestWithParam<int> {};

TEST_P(CityAutoplay, SavedProgressAgreesWithTheAuthoredDistributions) {
    const int stages = GetParam();
    engine::Resources resources(testing::ContentFolder());
    const auto& config = resources.Load<CitiesConfig>("configs/cities");
    const Counters expected = AfterWins(config, stages);

    // Ten frames a second, at which autoplay wins every stage too, keep the runs short.
    const testing::TempFolder temp;
    const testing::GameRun run = testing::RunGame({"--headless", "--profile", (temp.path / "profile").string(), "--autoplay",
                                                   "--dt", "0.1", "--stages", std::to_string(stages), "--frames", "8000"});
    ASSERT_EQ(run.status, 0) << run.output;
    std::string error;
    auto store = engine::SqliteStore::Open(temp.path / "profile", error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->FindInt("CityProgress").value_or(0), expected.city);
    EXPECT_EQ(store->FindInt("ParcelsProgress").value_or(0), expected.parcels);
    EXPECT_EQ(store->FindInt("NeonsProgress").value_or(0), expected.neons);
}

// Two wins complete the first parcel of the first city (one sign), nine the whole first city
// and start the second, twelve complete a parcel of the second.
INSTANTIATE_TEST_SUITE_P(Stages, CityAutoplay, ::testing::Values(2, 9, 12));

TEST(CityAutoplay, TheChosenStageCountsCoverACityCompletionAndParcelsOfTwoCities) {
    engine::Resources resources(testing::ContentFolder());
    const auto& config = resources.Load<CitiesConfig>("configs/cities");
    EXPECT_EQ(AfterWins(config, 2).parcels, 1);
    EXPECT_EQ(AfterWins(config, 9).city, 1);
    EXPECT_EQ(AfterWins(config, 12).city, 1);
    EXPECT_GE(AfterWins(config, 12).parcels, 1);
}

}  // namespace
}  // namespace wirecity
