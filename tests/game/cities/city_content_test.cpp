// Cities that cannot be played are refused with the file and the JSON pointer of the fault, by
// the installer the game loads them with and by the game itself; the authored cities pass.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/data/load_error.h"
#include "engine/scene/resources.h"
#include "game/cities/cities_config.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_scene.h"

namespace wirecity {
namespace {

// Loads one asset and runs the validator that fits its type, giving back the text of the
// engine::LoadError that either step throws, or an empty string when neither does. An exception of
// an unrelated type passes through and fails the calling test.
std::string FaultOf(engine::Resources& resources, const std::string& path) {
    try {
        engine::Asset& asset = resources.LoadAsset(path);
        // The asset's dynamic type picks the validator, so one helper serves both the list of
        // cities and a single city. An asset of neither type matches no cast and comes back as
        // faultless.
        if (auto* config = dynamic_cast<CitiesConfig*>(&asset)) CitiesInstaller::Validate(*config, resources);
        if (auto* city = dynamic_cast<CityStructureData*>(&asset)) CitiesInstaller::ValidateCity(*city, resources);
    } catch (const engine::LoadError& error) {
        return error.what();
    }
    return "";
}

TEST(CityContent, EachUnplayableCityIsRefusedNamingItsFileAndPointer) {
    engine::Resources resources(testing::FixturesFolder() / "cities");
    struct Case {
        const char* path;
        const char* fault;
    };
    const Case cases[] = {
        {"configs/no_cities", "configs/no_cities.json: /predefinedCities: at least one city"},
        {"cities/zero_entry", "cities/zero_entry.json: /neonsDistribution/1: at least 1 sign, not 0"},
        {"cities/wrong_length", "cities/wrong_length.json: /neonsDistribution: one entry per parcel, 2, not 1"},
        {"cities/too_many", "cities/too_many.json: /neonsDistribution: entries adding up to the city's 3 signs, not 4"},
        {"cities/few_spots", "cities/few_spots.json: /neonsDistribution/0: at most the 1 neon spots of parcels/small, not 2"},
        {"cities/good", ""},
        {"configs/cities", ""},
    };
    for (const Case& c : cases) {
        const std::string fault = FaultOf(resources, c.path);
        // Searching for an empty string succeeds at position 0 whatever the text, so for the two
        // playable cases this check proves nothing and the one below must compare the whole fault
        // with the empty string.
        EXPECT_NE(fault.find(c.fault), std::string::npos) << c.path << ": " << fault;
        if (std::string(c.fault).empty()) {
            EXPECT_EQ(fault, "") << c.path;
        }
    }
}

TEST(CityContent, TheAuthoredCitiesArePlayableAndTheirSignsCoverEveryAuthoredStage) {
    engine::Resources resources(testing::ContentFolder());
    auto& config = resources.Load<CitiesConfig>("configs/cities");
    EXPECT_EQ(FaultOf(resources, "configs/cities"), "");
    ASSERT_GE(config.predefinedCities.size(), 3u);
    size_t signs = 0;
    for (const CityStructureData* city : config.predefinedCities) {
        EXPECT_GE(city->parcels.size(), 4u) << city->resourcePath();
        EXPECT_LE(city->parcels.size(), 6u) << city->resourcePath();
        signs += city->neons.size();
    }
    size_t stages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(testing::ContentFolder() / "stages")) {
        // rfind with start 0 can match only at the beginning, so this is a prefix test: a stem
        // such as stage07 counts, while mystage does not.
        if (entry.path().extension() == ".json" && entry.path().stem().string().rfind("stage", 0) == 0) ++stages;
    }
    EXPECT_GT(signs, stages) << "the cities hold a sign for every authored stage and more";
}

// The game itself stops at a broken city, with status 2 and the reason.
TEST(CityContentRun, TheGameRefusesABrokenCityWithStatusTwoNamingFileAndPointer) {
    const testing::TempFolder temp;
    const std::filesystem::path content = temp.path / "content";
    // The damage goes into a private copy inside the temporary folder, so the authored content
    // that other tests read stays as it is.
    std::filesystem::copy(testing::ContentFolder(), content, std::filesystem::copy_options::recursive);
    const std::filesystem::path city = content / "cities" / "harbour.json";
    // The unnamed input stream closes at the end of this statement. The unnamed output stream two
    // lines down likewise flushes and closes at its semicolon, so the game started next reads the
    // complete changed file.
    nlohmann::json document = nlohmann::json::parse(std::ifstream(city));
    document["neonsDistribution"][2] = 0;
    std::ofstream(city) << document.dump(2);
    const testing::GameRun run = testing::RunGame({"--headless", "--profile", (temp.path / "profile").string(), "--content",
                                                   content.string(), "--frames", "30"});
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("cities/harbour.json: /neonsDistribution/2: at least 1 sign, not 0"), std::string::npos)
        << run.output;
}

}  // namespace
}  // namespace wirecity
