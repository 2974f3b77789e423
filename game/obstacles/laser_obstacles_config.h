#pragma once
#include <vector>

#include "engine/data/asset.h"
#include "engine/data/field_visitor.h"
#include "engine/scene/scene.h"

namespace engine {
class Resources;
}

namespace wirecity {

class SkinsConfig;

// How long a beam takes to cut a cable, how soon a cut loses the stage, and what a cut leaves.
class LaserObstaclesConfig final : public engine::Asset {
public:
    float cutCableTime = 3.0f;
    float failWaitDelay = 1.0f;
    // One damaged-cable template per cable skin id.
    std::vector<engine::TemplateRef> damagedCableSkins;
    engine::TemplateRef laserIntersectionParticles;

    void Reflect(engine::FieldVisitor& v) override {
        v("cutCableTime", cutCableTime);
        v("failWaitDelay", failWaitDelay);
        v("damagedCableSkins", damagedCableSkins);
        v("laserIntersectionParticles", laserIntersectionParticles);
    }

    // The skin's template, or skin 0's for a skin the list does not reach.
    const engine::TemplateRef& GetDamagedCablePrefabForSkinId(int skinId) const;
};

// Registers the laser settings once the skins are known, since every cable skin needs its pieces.
class LaserObstaclesInstaller final : public engine::Installer {
public:
    LaserObstaclesConfig* config = nullptr;

    void Reflect(engine::FieldVisitor& v) override { v("config", config); }
    // Throws LoadError when no config is named or it would break the lasers.
    void InstallBindings(engine::Container& container) override;
    // Throws LoadError for a timing that cannot work or a cable skin without damaged pieces.
    static void Validate(const LaserObstaclesConfig& config, const SkinsConfig* skins, engine::Resources& resources);
};

}  // namespace wirecity
