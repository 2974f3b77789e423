/*
 * Moves on to the configured scene by one of two exclusive routes: directly in Start, or from the
 * settled-switches event when the wait flag is set.
 */
#include "game/services/pellix_game_loader.h"

#include "engine/app/scene_manager.h"
#include "engine/scene/type_registry.h"
#include "game/services/pellix_remote_config_controller.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(PellixGameLoader);

void PellixGameLoader::Inject(engine::Container& container) { _scenes = container.Resolve<engine::SceneManager>(); }

void PellixGameLoader::Awake() {
    // Subscribing in Awake catches an announcement raised from another component's Start.
    PellixRemoteConfigController::RemoteConfigLoaded.Subscribe<&PellixGameLoader::OnRemoteConfigLoaded>(this);
}

void PellixGameLoader::OnDestroy() {
    PellixRemoteConfigController::RemoteConfigLoaded.Unsubscribe<&PellixGameLoader::OnRemoteConfigLoaded>(this);
}

void PellixGameLoader::Start() {
    if (!waitForRemoteConfiguration && _scenes) _scenes->LoadScene(sceneNameToLoad);
}

// The result is ignored, so a timeout or a stored override opens the scene too.
void PellixGameLoader::OnRemoteConfigLoaded(bool) {
    if (waitForRemoteConfiguration && _scenes) _scenes->LoadScene(sceneNameToLoad);
}

}  // namespace wirecity
