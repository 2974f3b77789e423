// The spawned city: where its parcels stand, which signs each holds, how signs, buildings and
// grounds light as the signs are collected, and how buildings rise when revealed.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/cities/parcel_building.h"
#include "game/cities/parcel_ground.h"
#include "game/cities/parcel_neon_spot.h"
#include "game/cities/parcel_view.h"
#include "game/neons/neon_view.h"
#include "tests/game/cities/city_test_support.h"

namespace wirecity {
namespace {

using testing::CityFixture;

// Columns are one parcelSize apart and start at x = -6, with rows filled left to right. In the
// five parcel case index 4 falls in row 2, column 0, and so stands at x = -6 and z = -6 + 2 * 12 =
// 18. A lone parcel sits at the origin, and a pair has z = 0.
TEST(CityGenerator, LaysOutOneTwoAndFiveParcelsOnTheTwoColumnGrid) {
    struct Case {
        int count;
        int parcelSize;
        std::vector<engine::Vec3> positions;
    };
    const Case cases[] = {
        {1, 12, {{0, 0, 0}}},
        {2, 12, {{-6, 0, 0}, {6, 0, 0}}},
        {2, 20, {{-6, 0, 0}, {14, 0, 0}}},  // the 6 stays whatever the step
        {5, 12, {{-6, 0, -6}, {6, 0, -6}, {-6, 0, 6}, {6, 0, 6}, {-6, 0, 18}}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(CityGenerator::ParcelPosition(i, c.count, c.parcelSize), c.positions[size_t(i)]) << c.count << " parcels, " << i;
        }
    }
    // The generator places the authored templates there, below its node, and replaces the city before.
    CityFixture f({{1, 1, 1, 1, 1}, {2}});
    CitiesController::RequestCitySpawn.Raise(f.cities[0].get());
    ASSERT_EQ(f.generator->spawnedParcels().size(), 5u);
    // This is a copy because the second spawn changes the generator's own list. The old nodes can
    // still be asked about their state below, since no frame is stepped between the two requests
    // and they are expected merely to be marked for destruction.
    const std::vector<ParcelView*> first = f.generator->spawnedParcels();
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(first[i]->node().localPosition(), CityGenerator::ParcelPosition(int(i), 5, 12));
    CitiesController::RequestCitySpawn.Raise(f.cities[1].get());
    for (ParcelView* parcel : first) EXPECT_TRUE(parcel->node().isDestroyPending());
    ASSERT_EQ(f.generator->spawnedParcels().size(), 1u);
    EXPECT_EQ(f.generator->spawnedParcels()[0]->node().localPosition(), engine::Vec3(0.0f));
}

TEST(ParcelView, SignsAreHandedOutInOrderAndOnlyTheNewestPlaysItsLightUp) {
    CityFixture f({{2, 3}});
    f.scene.Step();
    CityStructureData& city = *f.cities[0];
    CitiesController::RequestCitySpawn.Raise(&city);
    const auto& parcels = f.generator->spawnedParcels();
    ASSERT_EQ(parcels.size(), 2u);
    EXPECT_EQ(parcels[0]->neonsStartIndex(), 0);
    EXPECT_EQ(parcels[1]->neonsStartIndex(), 2);
    ASSERT_EQ(parcels[0]->activeNeonSpots().size(), 2u);
    ASSERT_EQ(parcels[1]->activeNeonSpots().size(), 3u);
    // Sign numbers run on across parcels: with {2, 3} the first parcel holds signs 0 and 1 and the
    // second starts at 2, so sign k = 3 is found at spot 3 - 2 = 1 of the second parcel.
    for (size_t k = 0; k < 5; ++k) {
        ParcelNeonSpot* spot = k < 2 ? parcels[0]->activeNeonSpots()[k] : parcels[1]->activeNeonSpots()[k - 2];
        ASSERT_TRUE(spot->HasNeon());
        EXPECT_EQ(spot->spawnedNeon()->node().name(), city.neons[k]->view.path) << k;
        EXPECT_TRUE(spot->panelRenderer()->enabled()) << "a spot with a sign shows its panel";
    }

    // Three collected signs fill the first parcel's two and reach one into the second, so sign
    // index 2 is the newest. No frame is stepped before the checks that follow, which is why it
    // still has to be dark.
    CitiesController::CityProgressChanged.Raise(3, &city);
    EXPECT_TRUE(parcels[0]->IsUnlocked());
    EXPECT_TRUE(parcels[0]->IsFinished());
    EXPECT_TRUE(parcels[1]->IsUnlocked());
    EXPECT_FALSE(parcels[1]->IsFinished());
    for (ParcelNeonSpot* spot : parcels[0]->activeNeonSpots()) EXPECT_TRUE(spot->spawnedNeon()->isLitUp()) << "lit at once";
    NeonView& newest = *parcels[1]->activeNeonSpots()[0]->spawnedNeon();
    EXPECT_FALSE(newest.isLitUp()) << "the newest sign lights up in its own time";
    EXPECT_FALSE(parcels[1]->activeNeonSpots()[1]->IsLit());
    f.scene.StepSeconds(4.0f);
    EXPECT_TRUE(newest.isLitUp());
}

TEST(ParcelView, AParcelNotYetReachedStaysLockedUntilItsRevealArrives) {
    CityFixture f({{2, 3}});
    f.scene.Step();
    CityStructureData& city = *f.cities[0];
    CitiesController::RequestCitySpawn.Raise(&city);
    // Two signs finish the first parcel exactly, and the second parcel's first sign would be the
    // third, so its buildings must still show the locked look.
    CitiesController::CityProgressChanged.Raise(2, &city);
    ParcelView& second = *f.generator->spawnedParcels()[1];
    ASSERT_FALSE(second.buildings().empty());
    for (ParcelBuilding* b : second.buildings()) {
        EXPECT_LT(b->unlockedView()->node().localPosition().y, -9.0f) << "the lit look waits below the ground";
        EXPECT_EQ(b->lockedView()->node().localPosition().y, 0.0f);
    }
    CitiesController::RequestDistrictReveal.Raise(0, true);  // another parcel's
    EXPECT_LT(second.buildings()[0]->unlockedView()->node().localPosition().y, -9.0f);
    CitiesController::RequestDistrictReveal.Raise(1, true);
    // The rise waits up to randomDelayMax, then follows the curve to its last key.
    f.scene.StepSeconds(f.config.randomDelayMax + 1.0f + CityFixture::kFrame);
    for (ParcelBuilding* b : second.buildings()) {
        EXPECT_FALSE(b->unlockedView()->playingAnimation());
        EXPECT_EQ(b->unlockedView()->node().localPosition().y, 0.0f);
        EXPECT_EQ(b->lockedView()->node().localPosition().y, -10.0f) << "the locked look has sunk";
    }
}

TEST(ParcelView, BuildingsLightWhenAllTheirSignsAreLitAndAFinishedParcelLightsEveryBuilding) {
    CityFixture f({{3, 1}});
    f.scene.Step();
    CityStructureData& city = *f.cities[0];
    CitiesController::RequestCitySpawn.Raise(&city);
    ParcelView& parcel = *f.generator->spawnedParcels()[0];  // two buildings: two spots, then one
    ASSERT_EQ(parcel.buildings().size(), 2u);
    ParcelBuildingUnlockedView& west = *parcel.buildings()[0]->unlockedView();
    ParcelBuildingUnlockedView& block = *parcel.buildings()[1]->unlockedView();
    // The value is read from the material actually drawn, and a missing property also reads as 0,
    // so the later checks for values above 0 are what prove that the fill is written.
    auto fill = [](ParcelBuildingUnlockedView& v) { return v.meshRenderer()->DrawnMaterial(0)->GetFloat("_GradientFill", 0.0f); };

    CitiesController::CityProgressChanged.Raise(1, &city);
    EXPECT_FALSE(west.isLit()) << "one of its two signs";
    CitiesController::CityProgressChanged.Raise(2, &city);
    EXPECT_TRUE(west.isLit());
    EXPECT_EQ(west.litTimer(), 0.0f) << "it holds the newest sign, so it lights up slowly";
    f.scene.StepSeconds(1.5f);
    // The fill grows by 0.33 a second: after 1.5 seconds it is about 0.495, and after 3.5 seconds
    // 1.155 would be reached, so the exact 1.0 below shows that it is capped.
    EXPECT_NEAR(fill(west), 1.5f * 0.33f, 0.02f);
    f.scene.StepSeconds(2.0f);
    EXPECT_EQ(fill(west), 1.0f);
    EXPECT_FALSE(block.isLit());

    // The view is built again on every opening: buildings lit before light at once.
    CitiesController::RequestCitySpawn.Raise(&city);
    // The respawn replaces the views, so parcel, west and block must not be used from here on and
    // the new ones are fetched again.
    ParcelView& again = *f.generator->spawnedParcels()[0];
    CitiesController::CityProgressChanged.Raise(3, &city);
    ParcelBuildingUnlockedView& westAgain = *again.buildings()[0]->unlockedView();
    // Of the three signs now collected the newest belongs to the second building. Both signs of
    // the first are older, so its timer starts at the end, at 1, instead of at 0 as before.
    EXPECT_EQ(westAgain.litTimer(), 1.0f);
    EXPECT_TRUE(again.IsFinished());
    EXPECT_TRUE(again.buildings()[1]->unlockedView()->isLit());
    EXPECT_EQ(again.ground()->litState(), 1.0f);
    EXPECT_GT(westAgain.startPoint(), 8.0f) << "the fill climbs to the top of the tower";
}

TEST(ParcelGround, AfterACityCompletionParcelsOneAndTwoBlinkAgainstTheOthers) {
    CityFixture f({{1, 1, 1, 1}});
    f.scene.Step();
    CitiesController::RequestCitySpawn.Raise(f.cities[0].get());
    CitiesController::CityComplete.Raise(1);
    const auto& parcels = f.generator->spawnedParcels();
    for (int frame = 1; frame <= 128; ++frame) {
        f.scene.Step();
        // The frame number starts at 1 because the check comes after the step. Parcels 1 and 2 are
        // at 0.5 in the first half of each second and at 1 in the second half, while 0 and 3 do
        // the reverse: for parcel 0 dimFirst is false, so it drops to 0.5 when firstHalf is false.
        const bool firstHalf = std::fmod(float(frame) * CityFixture::kFrame, 1.0f) < 0.5f;
        for (int i = 0; i < 4; ++i) {
            const bool dimFirst = i == 1 || i == 2;
            const float expected = firstHalf == dimFirst ? 0.5f : 1.0f;
            ASSERT_EQ(parcels[size_t(i)]->ground()->litState(), expected) << "frame " << frame << ", parcel " << i;
        }
    }
}

}  // namespace
}  // namespace wirecity
