#include "game/colors/electro_color_source.h"

#include "engine/render/renderer.h"
#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "engine/storage/key_value_store.h"
#include "game/colors/electro_color_connector.h"
#include "game/colors/electro_color_mesh_renderer_view.h"
#include "game/colors/electro_colors_config.h"
#include "game/colors/electro_colors_controller.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(ElectroColorSource);

namespace {
uint64_t g_lastFloodMark = 0;
}  // namespace

void ElectroColorSource::Inject(engine::Container& container) {
    _colorsConfig = &container.Require<ElectroColorsConfig>(*this);
    _store = &container.Require<engine::KeyValueStore>(*this);
}

void ElectroColorSource::Awake() {
    _baseConnector = node().GetComponentInChildren<ElectroColorConnector>(true);
    ElectroColorsController::RequestElectroColorsCalculation
        .Subscribe<&ElectroColorSource::OnElectroColorsCalculationRequested>(this);
}

void ElectroColorSource::OnDestroy() {
    ElectroColorsController::RequestElectroColorsCalculation
        .Unsubscribe<&ElectroColorSource::OnElectroColorsCalculationRequested>(this);
}

void ElectroColorSource::Start() {
    if (!output) return;
    output = _colorsConfig->WithDebugOverride(output, *_store, node().Path());
    if (_baseConnector) _baseConnector->HardConnectColor(output);
}

void ElectroColorSource::ChangeSourceColor(ElectroColorConfig* newColor) {
    output = newColor;
    if (_baseConnector) _baseConnector->HardConnectColor(newColor);
}

bool ElectroColorSource::IsApplyingColor() const { return _baseConnector && _baseConnector->IsAttached(); }

void ElectroColorSource::OnElectroColorsCalculationRequested() {
    _poweredConnectors.clear();
    if (!_baseConnector || !output) return;
    _baseConnector->ConnectColor(output);
    Flood();
}

// Depth first over every join, each connector once; the flood passes through locked connectors
// and power boxes alike, so a whole joined network sees every source on it. Each connector is
// offered the colour as it is reached: nothing reads pending colours before the flood ends, and
// one walk over a large network costs far less memory traffic than two.
void ElectroColorSource::Flood() {
    const uint64_t mark = ++g_lastFloodMark;
    _floodStack.clear();
    _floodStack.push_back(_baseConnector);
    while (!_floodStack.empty()) {
        ElectroColorConnector* connector = _floodStack.back();
        _floodStack.pop_back();
        if (connector->_floodMark == mark) continue;
        connector->_floodMark = mark;
        _poweredConnectors.push_back(connector);
        connector->ConnectColor(output);
        const auto& attached = connector->GetAttachedConnectors();
        for (auto it = attached.rbegin(); it != attached.rend(); ++it) {
            if ((*it)->_floodMark != mark) _floodStack.push_back(*it);
        }
    }
}

void ElectroColorSource::DebugRefreshColor() {
    if (!output) return;
    auto* view = node().GetComponentInChildren<ElectroColorMeshRendererView>(true);
    if (view && view->renderer()) view->renderer()->SetSharedMaterial(output->output);
}

}  // namespace wirecity
