#pragma once
#include <string>

#include "engine/scene/component.h"

namespace engine {
class SceneManager;
}

namespace wirecity {

// Replaces the loader scene by the game's main scene, at once or once the remote switches settle.
class PellixGameLoader final : public engine::Component {
public:
    bool waitForRemoteConfiguration = true;
    std::string sceneNameToLoad = "Main";

    void Reflect(engine::FieldVisitor& v) override {
        v("waitForRemoteConfiguration", waitForRemoteConfiguration);
        v("sceneNameToLoad", sceneNameToLoad);
    }
    void Inject(engine::Container& container) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnRemoteConfigLoaded(bool success);

    engine::SceneManager* _scenes = nullptr;
};

}  // namespace wirecity
