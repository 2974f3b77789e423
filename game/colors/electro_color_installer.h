#pragma once
#include "engine/scene/scene.h"
#include "game/colors/electro_colors_config.h"

namespace wirecity {

// Registers the colour list and mixing table, after checking the rules the game relies on.
class ElectroColorInstaller final : public engine::Installer {
public:
    ElectroColorsConfig* config = nullptr;

    void Reflect(engine::FieldVisitor& v) override { v("config", config); }
    void InstallBindings(engine::Container& container) override;

    // Throws LoadError naming the file and field of the first rule broken: "Black" and "White"
    // exist, ids are unique, every colour has a cable material and a power-box material per
    // skin, every row of the table names two colours and an output.
    static void Validate(const ElectroColorsConfig& config, engine::Resources& resources);
};

}  // namespace wirecity
