/*
 * Feeds one colour into the network joined to a connector. Start and ChangeSourceColor
 * hard-connect it to that connector, while each calculation request clears the last result and
 * floods the colour outwards again.
 */
#pragma once
#include <vector>

#include "engine/scene/component.h"
#include "game/colors/electro_color_config.h"

namespace engine {
class KeyValueStore;
}

namespace wirecity {

class ElectroColorConnector;
class ElectroColorsConfig;

// Pushes its colour to every connector it reaches over the joins.
class ElectroColorSource final : public engine::Component {
public:
    // Null means nothing is flooded; Start may replace it with the debug override.
    ElectroColorConfig* output = nullptr;

    void Reflect(engine::FieldVisitor& v) override { v("output", output); }

    void Inject(engine::Container& container) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ChangeSourceColor(ElectroColorConfig* newColor);
    bool IsApplyingColor() const;
    void DebugRefreshColor();
    ElectroColorConnector* baseConnector() const { return _baseConnector; }

private:
    void OnElectroColorsCalculationRequested();
    void Flood();

    ElectroColorsConfig* _colorsConfig = nullptr;
    engine::KeyValueStore* _store = nullptr;
    ElectroColorConnector* _baseConnector = nullptr;
    // Connectors reached by the last flood, the base one first.
    std::vector<ElectroColorConnector*> _poweredConnectors;
    // A member so that its storage is reused from one flood to the next.
    std::vector<ElectroColorConnector*> _floodStack;
};

}  // namespace wirecity
