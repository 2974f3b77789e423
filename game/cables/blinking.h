#pragma once

namespace engine {
class KeyValueStore;
class Renderer;
}  // namespace engine

namespace wirecity {

// Sets the shader float "_Animate" to 1 or 0 on every material of renderer, unless the debug
// switch "DEBUG_NOBLING" is in the store. The sockets' and tips' highlights share it.
void SetAnimateOnAllMaterials(engine::KeyValueStore* store, engine::Renderer* renderer, bool animate);
bool IsBlinkingSwitchedOff(const engine::KeyValueStore* store);

}  // namespace wirecity
