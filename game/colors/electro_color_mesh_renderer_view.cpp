/*
 * Keeps the renderer on its own node in the material that its connector's colour gives for the
 * view's type. Awake finds the renderer and subscribes, each ColorChanged swaps the material, and
 * OnDestroy ends the subscription.
 */
#include "game/colors/electro_color_mesh_renderer_view.h"

#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "game/colors/electro_color_config.h"
#include "game/colors/electro_color_connector.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(ElectroColorMeshRendererView);

void ElectroColorMeshRendererView::Awake() {
    _renderer = GetComponent<engine::Renderer>();
    // Held apart from attachedConnector, so that OnDestroy unsubscribes from the same connector
    // even if the public field has changed since.
    _subscribed = attachedConnector;
    if (_subscribed) _subscribed->ColorChanged.Subscribe<&ElectroColorMeshRendererView::OnColorChanged>(this);
}

void ElectroColorMeshRendererView::OnDestroy() {
    if (_subscribed) _subscribed->ColorChanged.Unsubscribe<&ElectroColorMeshRendererView::OnColorChanged>(this);
    _subscribed = nullptr;
}

void ElectroColorMeshRendererView::OnColorChanged(ElectroColorConfig* color) {
    if (!_renderer || !color) return;
    _renderer->SetSharedMaterial(color->GetMaterialForType(type));
    // An own copy, so later changes to this renderer stay on it.
    if (useInstancedMaterials) _renderer->GetMaterial(0);
}

}  // namespace wirecity
