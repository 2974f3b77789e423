/*
 * Registers the debug assets and the installer with the engine, reads DebugConfig's fields, and
 * offers the assigned config to code that asks the container.
 */
#include "game/debug/debug_config.h"

#include "engine/render/material.h"
#include "engine/scene/container.h"
#include "engine/scene/type_registry.h"

namespace wirecity {

ENGINE_REGISTER_ASSET(DebugConfig);
ENGINE_REGISTER_ASSET(ScriptableInspectorConfig);
ENGINE_REGISTER_COMPONENT(DebugInstaller);

void DebugConfig::Reflect(engine::FieldVisitor& v) {
    v("debugABTestGroups", debugABTestGroups);
    v("greenscreenMaterial", greenscreenMaterial);
}

// Without a debugConfig nothing is registered.
void DebugInstaller::InstallBindings(engine::Container& container) {
    if (debugConfig) container.Register(*debugConfig);
}

}  // namespace wirecity
