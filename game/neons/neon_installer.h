#pragma once
#include "engine/scene/scene.h"
#include "game/neons/neons_config.h"

namespace wirecity {

// Registers the list of signs, after checking that every sign can show its colours.
class NeonInstaller final : public engine::Installer {
public:
    NeonsConfig* config = nullptr;

    void Reflect(engine::FieldVisitor& v) override { v("config", config); }
    void InstallBindings(engine::Container& container) override;

    // Throws LoadError naming the file and JSON pointer of the first rule broken: at least one
    // sign, ids unique, each view a template with a NeonView on its root whose colours are all
    // set and a sign renderer below with at least as many parts as colours.
    static void Validate(const NeonsConfig& config, engine::Resources& resources);
    // The same for one sign's template.
    static void ValidateSign(const NeonConfig& sign, engine::Resources& resources);
};

}  // namespace wirecity
