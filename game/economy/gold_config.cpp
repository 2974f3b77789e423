/*
 * Guards the gold rules at install time: a missing config or a negative amount stops the load, and
 * the rules reach the container only after these checks.
 */
#include "game/economy/gold_config.h"

#include <utility>

#include "engine/data/load_error.h"
#include "engine/scene/type_registry.h"

namespace wirecity {

ENGINE_REGISTER_ASSET(GoldConfig);
ENGINE_REGISTER_COMPONENT(GoldInstaller);

void GoldInstaller::InstallBindings(engine::Container& container) {
    if (!goldConfig) throw engine::LoadError(node().Path(), "/GoldInstaller/goldConfig", "a GoldConfig");
    // Each amount travels with its field's pointer, so the error names the exact field. A new
    // amount in GoldConfig needs a row here to be checked. The prefab has no row, because
    // GoldSpawner copes with an empty one.
    const std::pair<const char*, int> amounts[] = {
        {"/goldForTarget", goldConfig->goldForTarget},
        {"/bonusGoldMultiplier", goldConfig->bonusGoldMultiplier},
        {"/parcelCompletedGoldAmount", goldConfig->parcelCompletedGoldAmount},
        {"/parcelCompletedGoldMultiplied", goldConfig->parcelCompletedGoldMultiplied},
        {"/cityCompletedGoldAmount", goldConfig->cityCompletedGoldAmount},
        {"/cityCompletedGoldMultiplied", goldConfig->cityCompletedGoldMultiplied},
    };
    for (const auto& [pointer, amount] : amounts) {
        if (amount < 0) throw engine::LoadError(goldConfig->resourcePath(), pointer, "an amount of 0 or more");
    }
    container.Register(*goldConfig);
}

}  // namespace wirecity
