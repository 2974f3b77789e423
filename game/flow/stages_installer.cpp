/*
 * Puts the segment settings and one chosen stage list into the container, where StagesController
 * looks them up. The choice is made once, while the bindings are installed, so a later change of a
 * remote switch does not alter the list through this code.
 */
#include "game/flow/stages_installer.h"

#include "engine/core/log.h"
#include "engine/scene/type_registry.h"
#include "game/services/pellix_remote_config.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(StagesInstaller);
ENGINE_REGISTER_ASSET(StagesSet);

void StagesInstaller::InstallBindings(engine::Container& container) {
    if (segmentsConfig) container.Register(*segmentsConfig);
    const StagesSet* set = ChooseSet();
    if (!set) {
        engine::Log::Error("StagesInstaller: no stage sets are authored; no stage list is registered");
        return;
    }
    _chosen.stages = set->stages;
    container.Register(_chosen);
}

// Sets are tried in their authored order, so when several have their switch on, the earliest in
// stagesSets wins, whatever the order of the features. An override that matches no set falls
// through to the switches.
const StagesSet* StagesInstaller::ChooseSet() const {
    if (stagesSets.empty()) return nullptr;
    if (!overrideRemoteConfigFunnelId.empty()) {
        for (const StagesSet* set : stagesSets) {
            if (set->setId == overrideRemoteConfigFunnelId) {
                engine::Log::Info("Funnel overriden. Funnel id: " + set->setId);
                return set;
            }
        }
    }
    if (remoteConfig) {
        for (const StagesSet* set : stagesSets) {
            for (const auto& feature : remoteConfig->configurableFeatures) {
                if (feature.featureState && feature.featureId == set->setId) {
                    engine::Log::Info("Funnel set with remote config. Funnel id: " + set->setId);
                    return set;
                }
            }
        }
    }
    engine::Log::Info("No funnels are turned on with Remote Config. Using control funnel");
    return stagesSets.front();
}

}  // namespace wirecity
