#pragma once
#include "engine/scene/component.h"
#include "game/flow/events/event.h"

namespace engine {
class Renderer;
}

namespace wirecity {

class ElectroColorConfig;
class ElectroColorConnector;

// Turns the colour of an obstacle's connector into power: any colour but "Black" runs it.
class PoweredObstacleConnector final : public engine::Component {
public:
    // Raised for every colour applied to the connector, changed or not: a level, not an edge.
    Event<bool, ElectroColorConfig*> PoweredChanged;

    void Awake() override;
    void OnDestroy() override;

    bool powered() const { return _powered; }
    ElectroColorConnector* baseConnector() const { return _baseConnector; }

private:
    void OnColorChanged(ElectroColorConfig* color);

    ElectroColorConnector* _baseConnector = nullptr;
    bool _powered = false;
};

// A decorative wire of an obstacle, drawn in the colour that powers it.
class PoweredObstacleConnectorCable final : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnPoweredChanged(bool powered, ElectroColorConfig* color);

    PoweredObstacleConnector* _assosiatedConnector = nullptr;
    engine::Renderer* _renderer = nullptr;
};

}  // namespace wirecity
