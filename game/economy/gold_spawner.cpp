/*
 * Shows paid gold as coins without touching the balance. SpawnCoin arms a timer, GoldSpawner's
 * Update runs it down and places one coin, and GoldCoin then animates itself until it removes its
 * own node.
 */
#include "game/economy/gold_spawner.h"

#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_registry.h"
#include "game/economy/gold_config.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(GoldSpawner);
ENGINE_REGISTER_COMPONENT(GoldCoin);

void GoldSpawner::Inject(engine::Container& container) { _config = container.Resolve<GoldConfig>(); }

void GoldSpawner::SpawnCoin(float delay) {
    // One coin can be pending at a time; a second call before it appears restarts the wait.
    _delayTimer = delay;
    _scheduled = true;
}

void GoldSpawner::Update(float dt) {
    if (!_scheduled) return;
    _delayTimer -= dt;
    if (_delayTimer > 0.0f) return;
    // Cleared before the config check, so a board without gold does not retry each frame.
    _scheduled = false;
    if (!_config || _config->goldPrefab.empty()) return;  // a board without gold, as in a tool
    engine::Node& coin = scene().Instantiate(_config->goldPrefab.path, &node(),
                                             node().position() + _config->goldSpawnOffset);
    coin.SetRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void GoldCoin::Update(float dt) {
    _age += dt;
    if (_age >= lifetime) {
        scene().Destroy(node());
        // Leaves at once so that a destroyed node is not moved.
        return;
    }
    node().SetLocalPosition(node().localPosition() + engine::Vec3(0.0f, riseSpeed * dt, 0.0f));
    node().SetLocalRotation(node().localRotation() *
                            glm::angleAxis(glm::radians(turnSpeed * dt), engine::Vec3(0.0f, 1.0f, 0.0f)));
}

}  // namespace wirecity
