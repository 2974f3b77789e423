/*
 * Destroys scene nodes according to a switch read once in Start, so the switches must be settled
 * before these nodes start.
 */
#include "game/services/pellix_destroy_on_feature.h"

#include "engine/scene/container.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_registry.h"
#include "game/services/pellix_remote_config.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(PellixDestroyOnFeatureEnabled);
ENGINE_REGISTER_COMPONENT(PellixDestroyOnFeatureDisabled);

void PellixDestroyOnFeatureEnabled::Inject(engine::Container& container) {
    _remoteConfig = container.Resolve<PellixRemoteConfig>();
}

void PellixDestroyOnFeatureEnabled::Start() {
    // A missing config counts as off: the node stays here, while the Disabled twin removes its
    // own, so of a pair sharing one id exactly one remains.
    if (_remoteConfig && _remoteConfig->IsFeatureEnabled(featureId)) scene().Destroy(node());
}

void PellixDestroyOnFeatureDisabled::Inject(engine::Container& container) {
    _remoteConfig = container.Resolve<PellixRemoteConfig>();
}

void PellixDestroyOnFeatureDisabled::Start() {
    if (!_remoteConfig || !_remoteConfig->IsFeatureEnabled(featureId)) scene().Destroy(node());
}

}  // namespace wirecity
