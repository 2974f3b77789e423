/*
 * Passes the colour of an obstacle's connector on as power and as a look. PoweredObstacleConnector
 * listens to the ElectroColorConnector below it, works out the power flag and raises
 * PoweredChanged. PoweredObstacleConnectorCable subscribes to that event and repaints its
 * renderer.
 */
#include "game/obstacles/powered_obstacle_connector.h"

#include "engine/render/renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "game/colors/electro_color_config.h"
#include "game/colors/electro_color_connector.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(PoweredObstacleConnector);
ENGINE_REGISTER_COMPONENT(PoweredObstacleConnectorCable);

void PoweredObstacleConnector::Awake() {
    _baseConnector = GetComponentInChildren<ElectroColorConnector>(true);
    if (_baseConnector) _baseConnector->ColorChanged.Subscribe<&PoweredObstacleConnector::OnColorChanged>(this);
}

void PoweredObstacleConnector::OnDestroy() {
    if (_baseConnector) _baseConnector->ColorChanged.Unsubscribe<&PoweredObstacleConnector::OnColorChanged>(this);
}

void PoweredObstacleConnector::OnColorChanged(ElectroColorConfig* color) {
    // A null colour keeps the last power state and raises nothing.
    if (!color) return;
    _powered = color->id != "Black";
    PoweredChanged.Raise(_powered, color);
}

void PoweredObstacleConnectorCable::Awake() {
    // The search starts at the parent, so the connector may be a sibling of the wire. Without a
    // parent the wire subscribes to nothing.
    engine::Node* parent = node().parent();
    _assosiatedConnector = parent ? parent->GetComponentInChildren<PoweredObstacleConnector>(true) : nullptr;
    _renderer = GetComponentInChildren<engine::Renderer>(true);
    if (_assosiatedConnector) {
        _assosiatedConnector->PoweredChanged.Subscribe<&PoweredObstacleConnectorCable::OnPoweredChanged>(this);
    }
}

void PoweredObstacleConnectorCable::OnDestroy() {
    if (_assosiatedConnector) {
        _assosiatedConnector->PoweredChanged.Unsubscribe<&PoweredObstacleConnectorCable::OnPoweredChanged>(this);
    }
}

void PoweredObstacleConnectorCable::OnPoweredChanged(bool, ElectroColorConfig* color) {
    // The power flag is ignored: "Black" also brings its own cable material.
    if (!_renderer || !color) return;
    if (engine::Material* material = color->GetMaterialForType(ElectroColorType::Cable)) {
        _renderer->SetSharedMaterial(material);
    }
}

}  // namespace wirecity
