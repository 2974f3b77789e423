#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/container.h"
#include "engine/scene/scene.h"

namespace engine {

class Resources;

// Owns the scene being played and replaces it by name ("Main" builds content/scenes/main).
class SceneManager {
public:
    SceneManager(Resources& resources, const Container& appContainer);
    ~SceneManager();

    Scene* current() const { return _current.get(); }
    // Replaces the current scene now; throws LoadError for content that does not load.
    Scene& LoadNow(const std::string& sceneName);
    // Replaces the current scene by an empty one (tests, tools).
    Scene& CreateEmpty(const std::string& sceneName);
    // Replaces the current scene at the end of this frame.
    void LoadScene(const std::string& sceneName) { _pending = sceneName; }
    bool hasPendingLoad() const { return !_pending.empty(); }
    // Called by the frame loop after the frame's destructions.
    void ApplyPendingLoad();

    static std::string TemplatePathOf(const std::string& sceneName);

    // Runs for every scene right after it is built, before its first frame.
    std::function<void(Scene&)> onSceneLoaded;

private:
    Resources& _resources;
    const Container& _appContainer;
    std::unique_ptr<Scene> _current;
    std::string _pending;
};

}  // namespace engine
