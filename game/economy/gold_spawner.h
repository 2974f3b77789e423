#pragma once
#include "engine/scene/component.h"

namespace wirecity {

class GoldConfig;

// Sits below a colour target and pops a coin out of it a moment after the target pays.
class GoldSpawner final : public engine::Component {
public:
    void Inject(engine::Container& container) override;
    void Update(float dt) override;

    void SpawnCoin(float delay);
    bool scheduled() const { return _scheduled; }

private:
    GoldConfig* _config = nullptr;
    float _delayTimer = 0.0f;
    bool _scheduled = false;
};

// A coin that rises, turns and is gone after its lifetime.
class GoldCoin final : public engine::Component {
public:
    float lifetime = 1.5f;
    float riseSpeed = 1.5f;     // units a second
    float turnSpeed = 360.0f;   // degrees a second

    void Reflect(engine::FieldVisitor& v) override {
        v("lifetime", lifetime);
        v("riseSpeed", riseSpeed);
        v("turnSpeed", turnSpeed);
    }

    void Update(float dt) override;

private:
    float _age = 0.0f;
};

}  // namespace wirecity
