/*
 * Picks a cable's stretch limit from its length type and puts the shared cable settings into the
 * container. Validation runs before registration, so a config with a rejected value stops the
 * install with a LoadError.
 */
#include "game/cables/cable_config.h"

#include <string>

#include "engine/data/load_error.h"
#include "engine/scene/resources.h"
#include "engine/scene/type_registry.h"

namespace wirecity {

ENGINE_REGISTER_ASSET(CableConfig);
ENGINE_REGISTER_COMPONENT(CableInstaller);

float CableConfig::GetStrechDistanceForCableType(CableLengthType type) const {
    switch (type) {
        case CableLengthType::Micro: return strechDistanceMicro;
        case CableLengthType::Tiny: return strechDistanceTiny;
        case CableLengthType::Medium: return strechDistanceMedium;
        case CableLengthType::Long: return strechDistanceLong;
        // Short ends up here, and so does None, so both get the small limit, 1.4 by default.
        default: return strechDistanceSmall;
    }
}

void CableInstaller::InstallBindings(engine::Container& container) {
    if (!config) throw engine::LoadError(node().Path(), "/CableInstaller/config", "a CableConfig");
    Validate(*config, scene().resources());
    container.Register(*config);
}

void CableInstaller::Validate(const CableConfig& config, engine::Resources& resources) {
    const std::string file = resources.DisplayName(config.resourcePath());
    // A flight of no length divides by zero; a tip that may not move never leaves its socket.
    if (!(config.magnetingTime > 0.0f)) throw engine::LoadError(file, "/magnetingTime", "a flight time above 0 seconds");
    // Written as !(x > 0) rather than x <= 0 so that NaN is rejected as well: both comparisons are
    // false for NaN.
    if (!(config.maxFrameMoveDistance > 0.0f)) {
        throw engine::LoadError(file, "/maxFrameMoveDistance", "a largest step above 0");
    }
    if (!(config.segmentMass > 0.0f)) throw engine::LoadError(file, "/segmentMass", "a mass above 0");
}

}  // namespace wirecity
