#pragma once
#include "engine/data/asset.h"
#include "engine/data/field_visitor.h"
#include "engine/scene/scene.h"

namespace wirecity {

// How fast powered sliders and turntables run and how softly they start and stop.
class PoweredObstaclesConfig final : public engine::Asset {
public:
    float rotateSpeed = 120.0f;     // degrees per second
    float rotateSpeedGain = 3.0f;   // per second
    float moveSpeed = 3.0f;         // radians of the slide's phase per second
    float moveGainSpeed = 3.0f;     // per second

    void Reflect(engine::FieldVisitor& v) override {
        v("rotateSpeed", rotateSpeed);
        v("rotateSpeedGain", rotateSpeedGain);
        v("moveSpeed", moveSpeed);
        v("moveGainSpeed", moveGainSpeed);
    }
};

class PoweredObstaclesInstaller final : public engine::Installer {
public:
    PoweredObstaclesConfig* config = nullptr;

    void Reflect(engine::FieldVisitor& v) override { v("config", config); }
    // Throws LoadError when no config is named.
    void InstallBindings(engine::Container& container) override;
};

}  // namespace wirecity
