#pragma once
#include "engine/scene/scene.h"
#include "game/economy/skins_config.h"

namespace wirecity {

// Registers the skin catalogue once its power-box models are known.
class SkinsInstaller final : public engine::Installer {
public:
    SkinsConfig* config = nullptr;

    void Reflect(engine::FieldVisitor& v) override { v("config", config); }
    void InstallBindings(engine::Container& container) override;
};

}  // namespace wirecity
