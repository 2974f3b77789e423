#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/data/animation_curve.h"
#include "engine/data/asset.h"
#include "engine/data/field_visitor.h"
#include "engine/scene/scene.h"
#include "game/cities/district_type.h"
#include "game/neons/neons_config.h"

namespace wirecity {


// The theme of a city: its kind and the parcel templates that belong to it.
class DistrictConfig final : public engine::Asset {
public:
    DistrictType type = DistrictType::None;
    std::vector<engine::TemplateRef> parcels;

    void Reflect(engine::FieldVisitor& v) override {
        v("districtType", type);  // "type" names the asset's class in its file
        v("parcels", parcels);
    }
};

// One authored city: its theme, its signs in the order they are won, its parcels in layout
// order and how many signs each parcel holds.
class CityStructureData final : public engine::Asset {
public:
    DistrictConfig* district = nullptr;
    std::vector<NeonConfig*> neons;
    std::vector<engine::TemplateRef> parcels;
    std::vector<int> neonsDistribution;

    void Reflect(engine::FieldVisitor& v) override {
        v("district", district);
        v("neons", neons);
        v("parcels", parcels);
        v("neonsDistribution", neonsDistribution);
    }

    // The signs held by the parcels before parcel (its first sign's index).
    int SignsBefore(int parcel) const;
};

// The cities in play order, how they are laid out and how their buildings and camera move.
class CitiesConfig final : public engine::Asset {
public:
    std::vector<DistrictConfig*> districts;
    int parcelSize = 12;
    engine::Vec3 parcelPositionOffset{0.0f};
    engine::Vec3 cityOverviewPosition{0.0f};
    float cameraMoveSpeed = 2.0f;
    // The current parcel's signs stay this far (a fraction of the view) inside the largest part of
    // the view the interface leaves free, if one is at least signLeastArea wide and high.
    float signMargin = 0.03f;
    float signLeastArea = 0.15f;
    std::vector<CityStructureData*> predefinedCities;
    engine::AnimationCurve unlockedBuildingShowAnimation;
    engine::AnimationCurve lockedBuildingHideAnimation;
    float moveDisance = 0.0f;
    float randomDelayMin = 0.0f;
    float randomDelayMax = 0.3f;
    bool useGyroIfAvailable = true;
    float gyroSpeedHorizontal = 0.2f;
    float gyroSpeedVertical = 0.2f;
    float gyroLimitHorizontal = 2.0f;
    float gyroLimitVertical = 1.0f;

    void Reflect(engine::FieldVisitor& v) override {
        v("districts", districts);
        v("parcelSize", parcelSize);
        v("parcelPositionOffset", parcelPositionOffset);
        v("cityOverviewPosition", cityOverviewPosition);
        v("cameraMoveSpeed", cameraMoveSpeed);
        v("signMargin", signMargin);
        v("signLeastArea", signLeastArea);
        v("predefinedCities", predefinedCities);
        v("unlockedBuildingShowAnimation", unlockedBuildingShowAnimation);
        v("lockedBuildingHideAnimation", lockedBuildingHideAnimation);
        v("moveDisance", moveDisance);
        v("randomDelayMin", randomDelayMin);
        v("randomDelayMax", randomDelayMax);
        v("useGyroIfAvailable", useGyroIfAvailable);
        v("gyroSpeedHorizontal", gyroSpeedHorizontal);
        v("gyroSpeedVertical", gyroSpeedVertical);
        v("gyroLimitHorizontal", gyroLimitHorizontal);
        v("gyroLimitVertical", gyroLimitVertical);
    }
};

// Registers the cities after checking that every city can be played.
class CitiesInstaller final : public engine::Installer {
public:
    CitiesConfig* config = nullptr;

    void Reflect(engine::FieldVisitor& v) override { v("config", config); }
    void InstallBindings(engine::Container& container) override;

    // Throws LoadError naming the file and JSON pointer of the first rule broken: at least one
    // city; per city a district, at least one sign, one distribution entry per parcel, every
    // entry at least 1, entries adding up to the city's signs, and every parcel a template with
    // a ParcelView on its root and at least as many neon spots as its entry.
    static void Validate(const CitiesConfig& config, engine::Resources& resources);
    static void ValidateCity(const CityStructureData& city, engine::Resources& resources);
};

}  // namespace wirecity
