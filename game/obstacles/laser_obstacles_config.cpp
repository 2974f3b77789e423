/*
 * Looks up the damaged-cable template for a skin, and checks the laser settings before they are
 * registered for the rest of the scene. The installer resolves the skins to check against, so
 * their config has to be registered first; without it the per-skin check is skipped.
 */
#include "game/obstacles/laser_obstacles_config.h"

#include <string>

#include "engine/data/load_error.h"
#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/type_registry.h"
#include "game/economy/skin_config.h"
#include "game/economy/skins_config.h"

namespace wirecity {

ENGINE_REGISTER_ASSET(LaserObstaclesConfig);
ENGINE_REGISTER_COMPONENT(LaserObstaclesInstaller);

const engine::TemplateRef& LaserObstaclesConfig::GetDamagedCablePrefabForSkinId(int skinId) const {
    // Static because the method returns a reference, which must outlive the call.
    static const engine::TemplateRef kNone;
    if (damagedCableSkins.empty()) return kNone;
    // With three entries, id 2 gives entry 2, while ids 3 and -1 give entry 0. An entry that is
    // itself empty is returned as it is, so callers still test for empty.
    if (skinId >= 0 && size_t(skinId) < damagedCableSkins.size()) return damagedCableSkins[size_t(skinId)];
    return damagedCableSkins[0];
}

void LaserObstaclesInstaller::InstallBindings(engine::Container& container) {
    if (!config) throw engine::LoadError(node().Path(), "/LaserObstaclesInstaller/config", "a LaserObstaclesConfig");
    Validate(*config, container.Resolve<SkinsConfig>(), scene().resources());
    container.Register(*config);
}

void LaserObstaclesInstaller::Validate(const LaserObstaclesConfig& config, const SkinsConfig* skins,
                                       engine::Resources& resources) {
    const std::string file = resources.DisplayName(config.resourcePath());
    // A time of 0 would cut cables no beam touches, since the controller cuts any cable whose
    // timer is at or below 0. Written as a negated test, it also rejects NaN.
    if (!(config.cutCableTime > 0.0f)) throw engine::LoadError(file, "/cutCableTime", "a cutting time above 0 seconds");
    if (!(config.failWaitDelay >= 0.0f)) throw engine::LoadError(file, "/failWaitDelay", "a delay of 0 seconds or more");
    if (config.laserIntersectionParticles.empty()) {
        throw engine::LoadError(file, "/laserIntersectionParticles", "a particle template for the sparks");
    }
    if (!skins) return;
    for (const SkinConfig* skin : skins->cableSkins) {
        if (!skin) continue;
        const int id = skin->skinId;
        // The skin id is the index into the list: skin id 4 needs at least five entries, with
        // entry 4 filled in.
        const bool listed = id >= 0 && size_t(id) < config.damagedCableSkins.size();
        if (!listed || config.damagedCableSkins[size_t(id)].empty()) {
            throw engine::LoadError(file, "/damagedCableSkins/" + std::to_string(id),
                                    "a damaged-cable template for cable skin " + std::to_string(id) + " (" +
                                        resources.DisplayName(skin->resourcePath()) + ")");
        }
    }
}

}  // namespace wirecity
