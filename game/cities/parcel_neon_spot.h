#pragma once
#include "engine/scene/component.h"

namespace engine {
class Renderer;
}

namespace wirecity {

class NeonConfig;
class NeonView;

// A place for a sign on a building; its panel shows only while a sign stands on it.
class ParcelNeonSpot final : public engine::Component {
public:
    void Awake() override;

    void SpawnNeon(NeonConfig* neon);
    // Lights the sign; only the newest one plays its light-up.
    void LightUpNeon(bool newUnlocked);
    bool HasNeon() const { return _spawnedNeon != nullptr; }
    bool IsLit() const { return _isLit; }
    engine::Node& GetNeonSpotTransform() const { return node(); }

    NeonView* spawnedNeon() const { return _spawnedNeon; }
    engine::Renderer* panelRenderer() const { return _panelRenderer; }

private:
    NeonView* _spawnedNeon = nullptr;
    engine::Renderer* _panelRenderer = nullptr;
    bool _isLit = false;
};

}  // namespace wirecity
