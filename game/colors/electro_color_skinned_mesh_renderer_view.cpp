/*
 * Passes colour changes from a connector on to a skinned mesh: Awake finds the renderer and
 * subscribes, each ColorChanged sets the shared material for this view's type, and OnDestroy lets
 * go of the connector.
 */
#include "game/colors/electro_color_skinned_mesh_renderer_view.h"

#include "engine/render/skinned_mesh_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "game/colors/electro_color_config.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(ElectroColorSkinnedMeshRendererView);

void ElectroColorSkinnedMeshRendererView::Awake() {
    _renderer = GetComponent<engine::SkinnedMeshRenderer>();
    _subscribed = attachedConnector;
    if (_subscribed) _subscribed->ColorChanged.Subscribe<&ElectroColorSkinnedMeshRendererView::OnColorChanged>(this);
}

void ElectroColorSkinnedMeshRendererView::OnDestroy() {
    if (_subscribed) _subscribed->ColorChanged.Unsubscribe<&ElectroColorSkinnedMeshRendererView::OnColorChanged>(this);
    _subscribed = nullptr;
}

void ElectroColorSkinnedMeshRendererView::OnColorChanged(ElectroColorConfig* color) {
    // A null colour is skipped, so the mesh keeps the last material it was given.
    if (_renderer && color) _renderer->SetSharedMaterial(color->GetMaterialForType(type));
}

}  // namespace wirecity
