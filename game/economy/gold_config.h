/*
 * Holds the tunable amounts of gold and the installer that shares them through the container.
 * GoldController reads the amounts, while GoldSpawner reads the prefab and its offset.
 */
#pragma once
#include "engine/core/math.h"
#include "engine/data/asset.h"
#include "engine/data/field_visitor.h"
#include "engine/scene/scene.h"

namespace wirecity {

// What gold is paid for and the coin that shows it.
class GoldConfig final : public engine::Asset {
public:
    // May be empty: the gold is still paid, but no coin appears.
    engine::TemplateRef goldPrefab;
    engine::Vec3 goldSpawnOffset{0.0f};
    int goldForTarget = 5;
    // Factor on the whole of the stage's gold, including the part already paid, so 1 would add
    // nothing.
    int bonusGoldMultiplier = 3;
    int parcelCompletedGoldAmount = 20;
    // Paid in place of the plain amount, not on top of it: a multiplied claim gives 100, not 120.
    int parcelCompletedGoldMultiplied = 100;
    int cityCompletedGoldAmount = 50;
    int cityCompletedGoldMultiplied = 250;

    void Reflect(engine::FieldVisitor& v) override {
        v("goldPrefab", goldPrefab);
        v("goldSpawnOffset", goldSpawnOffset);
        v("goldForTarget", goldForTarget);
        v("bonusGoldMultiplier", bonusGoldMultiplier);
        v("parcelCompletedGoldAmount", parcelCompletedGoldAmount);
        v("parcelCompletedGoldMultiplied", parcelCompletedGoldMultiplied);
        v("cityCompletedGoldAmount", cityCompletedGoldAmount);
        v("cityCompletedGoldMultiplied", cityCompletedGoldMultiplied);
    }
};

// Registers the gold rules; amounts below zero do not load.
class GoldInstaller final : public engine::Installer {
public:
    GoldConfig* goldConfig = nullptr;

    void Reflect(engine::FieldVisitor& v) override { v("goldConfig", goldConfig); }
    void InstallBindings(engine::Container& container) override;
};

}  // namespace wirecity
