/*
 * Stops with a LoadError when no config is set; otherwise reads the power-box keys before
 * registering, so users of the container get a catalogue ready for lookups.
 */
#include "game/economy/skins_installer.h"

#include "engine/data/load_error.h"
#include "engine/scene/type_registry.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(SkinsInstaller);

void SkinsInstaller::InstallBindings(engine::Container& container) {
    if (!config) throw engine::LoadError(node().Path(), "/SkinsInstaller/config", "a SkinsConfig");
    config->ReadPowerBoxSkinViews(scene().resources());
    container.Register(*config);
}

}  // namespace wirecity
