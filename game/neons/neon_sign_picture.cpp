#include "game/neons/neon_sign_picture.h"

#include "engine/scene/type_registry.h"
#include "game/neons/neon_sign_renderer.h"
#include "game/neons/neon_view.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(NeonSignPicture);

// Lit through the renderer, not LightUp: no light-up runs, so no running light takes over.
void NeonSignPicture::Start() {
    for (NeonView* sign : node().GetComponentsInChildren<NeonView>()) {
        sign->Initialize(nullptr, true);
        sign->HidePole();
        INeonSignRenderer* renderer = sign->neonSign();
        if (!renderer) continue;
        for (size_t part = 0; part < sign->partCount(); ++part) renderer->SetLightAmount(part, 1.0f);
        renderer->SetAsLit();
    }
}

}  // namespace wirecity
