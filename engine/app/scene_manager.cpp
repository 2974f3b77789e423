/*
 * Keeps at most one scene and destroys it before making the next. LoadScene's request waits in
 * _pending until the frame loop calls ApplyPendingLoad, so the running frame keeps its scene.
 */
#include "engine/app/scene_manager.h"

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/scene/resources.h"

namespace engine {

SceneManager::SceneManager(Resources& resources, const Container& appContainer)
    : _resources(resources), _appContainer(appContainer) {}

SceneManager::~SceneManager() = default;

// "Main" gives "scenes/main"; a name with a slash is taken as it stands, case included.
std::string SceneManager::TemplatePathOf(const std::string& sceneName) {
    if (sceneName.find('/') != std::string::npos) return sceneName;  // "demo/showcase"
    return "scenes/" + ToLower(sceneName);
}

Scene& SceneManager::LoadNow(const std::string& sceneName) {
    // Drops an earlier request, which would otherwise replace this scene at the end of the frame.
    _pending.clear();
    _current.reset();  // the old scene ends before the new one wakes
    _current = std::make_unique<Scene>(sceneName, _resources, &_appContainer);
    Log::Info("Loading scene " + sceneName);
    _current->Build(TemplatePathOf(sceneName));
    if (onSceneLoaded) onSceneLoaded(*_current);
    return *_current;
}

Scene& SceneManager::CreateEmpty(const std::string& sceneName) {
    _pending.clear();
    _current.reset();
    _current = std::make_unique<Scene>(sceneName, _resources, &_appContainer);
    return *_current;
}

void SceneManager::ApplyPendingLoad() {
    if (_pending.empty()) return;
    // A copy, because LoadNow clears _pending while it still reads its argument by reference.
    const std::string name = _pending;
    LoadNow(name);
}

}  // namespace engine
