/*
 * Looks up and changes feature switches by a linear search on their ids, and offers the asset to
 * the container when one is assigned.
 */
#include "game/services/pellix_remote_config.h"

#include "engine/scene/type_registry.h"

namespace wirecity {

ENGINE_REGISTER_ASSET(PellixRemoteConfig);
ENGINE_REGISTER_COMPONENT(PellixRemoteConfigInstaller);

bool PellixRemoteConfig::IsFeatureEnabled(std::string_view featureId) const {
    for (const auto& feature : configurableFeatures) {
        if (feature.featureId == featureId) return feature.featureState;
    }
    return false;
}

void PellixRemoteConfig::SetFeatureState(std::string_view featureId, bool value) {
    for (auto& feature : configurableFeatures) {
        // No early exit: updating duplicates together keeps the first one, which IsFeatureEnabled
        // reads, in step with the rest.
        if (feature.featureId == featureId) feature.featureState = value;
    }
}

void PellixRemoteConfigInstaller::InstallBindings(engine::Container& container) {
    if (remoteConfig) container.Register(*remoteConfig);
}

}  // namespace wirecity
