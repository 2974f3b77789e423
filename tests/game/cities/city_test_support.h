#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/node.h"
#include "game/cities/cities_config.h"
#include "game/cities/cities_controller.h"
#include "game/cities/city_generator.h"
#include "game/flow/stages_controller.h"
#include "game/neons/neons_config.h"
#include "tests/support/test_scene.h"

namespace wirecity::testing {

// Cities made for a test: each a list of signs from the authored ones and a distribution over
// authored parcel templates that offer enough spots. The scene has the generator and the
// controller, woken in the main scene's order.
class CityFixture {
public:
    static constexpr float kFrame = 1.0f / 64.0f;

    explicit CityFixture(const std::vector<std::vector<int>>& distributions, bool withController = true)
        : scene(ContentFolder(), kFrame) {
        auto& neons = scene.resources().Load<NeonsConfig>("configs/neons");
        scene.scene().container().Register(neons);
        config.unlockedBuildingShowAnimation.keys = {{0.0f, -1.0f}, {1.0f, 0.0f}};
        config.lockedBuildingHideAnimation.keys = {{0.0f, 0.0f}, {0.5f, -1.0f}};
        config.moveDisance = 10.0f;
        config.parcelPositionOffset = engine::Vec3(0.0f, 20.0f, -14.0f);
        config.cityOverviewPosition = engine::Vec3(0.0f, 40.0f, -30.0f);
        for (const auto& distribution : distributions) {
            auto city = std::make_unique<CityStructureData>();
            city->district = &district;
            int signs = 0;
            for (size_t i = 0; i < distribution.size(); ++i) {
                city->parcels.push_back(engine::TemplateRef{ParcelFor(distribution[size_t(i)])});
                signs += distribution[i];
            }
            for (int k = 0; k < signs; ++k) city->neons.push_back(neons.neons[size_t(k) % neons.neons.size()]);
            city->neonsDistribution = distribution;
            config.predefinedCities.push_back(city.get());
            cities.push_back(std::move(city));
        }
        scene.scene().container().Register(config);
        generator = &scene.Spawn<CityGenerator>("CityGenerator");
        if (withController) controller = &scene.Spawn<CitiesController>("CitiesController");
    }

    // An authored parcel with at least spots neon spots.
    static std::string ParcelFor(int spots) {
        if (spots <= 2) return "cities/parcels/downtown_0";
        if (spots == 3) return "cities/parcels/downtown_1";
        return "cities/parcels/downtown_3";
    }

    // One stage as the flow plays it: built (the city view opens), started, then won or lost.
    void PlayStage(int stageId, bool won = true) {
        StagesController::RequestStageSpawn.Raise(stageId, nullptr);
        StagesController::StageStarted.Raise(stageId);
        StagesController::StageFinished.Raise(stageId, won);
    }

    TestScene scene;
    DistrictConfig district;
    CitiesConfig config;
    std::vector<std::unique_ptr<CityStructureData>> cities;
    CityGenerator* generator = nullptr;
    CitiesController* controller = nullptr;
};

}  // namespace wirecity::testing
