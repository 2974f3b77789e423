/*
 * Writes one shader float to every material of a renderer unless a stored key turns blinking off;
 * a null store leaves blinking on, and a null renderer is skipped.
 */
#include "game/cables/blinking.h"

#include "engine/render/renderer.h"
#include "engine/storage/key_value_store.h"

namespace wirecity {

bool IsBlinkingSwitchedOff(const engine::KeyValueStore* store) { return store && store->HasKey("DEBUG_NOBLING"); }

void SetAnimateOnAllMaterials(engine::KeyValueStore* store, engine::Renderer* renderer, bool animate) {
    if (IsBlinkingSwitchedOff(store) || !renderer) return;
    for (size_t i = 0; i < renderer->materialCount(); ++i) renderer->GetMaterial(i).SetFloat("_Animate", animate ? 1.0f : 0.0f);
}

}  // namespace wirecity
