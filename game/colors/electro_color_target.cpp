/*
 * Turns the colour changes of one connector into on and off events for a power box. Awake finds
 * the connector and the skin among the children and subscribes; OnColorChanged raises events only
 * when the box's result flips, and Update follows up on the blinking a moment later. A skin
 * request replaces the skin object and paints the new one in the expected colour.
 */
#include "game/colors/electro_color_target.h"

#include "engine/render/renderer.h"
#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_registry.h"
#include "engine/storage/key_value_store.h"
#include "game/colors/electro_color_connector.h"
#include "game/colors/electro_colors_config.h"
#include "game/economy/skin_power_box_view.h"
#include "game/economy/skins_config.h"
#include "game/economy/skins_controller.h"
#include "game/flow/segment_view.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(ElectroColorTarget);

void ElectroColorTarget::Inject(engine::Container& container) {
    _skinsConfig = &container.Require<SkinsConfig>(*this);
    _colorsConfig = &container.Require<ElectroColorsConfig>(*this);
    _store = &container.Require<engine::KeyValueStore>(*this);
}

void ElectroColorTarget::Awake() {
    _baseConnector = node().GetComponentInChildren<ElectroColorConnector>(true);
    _boxSkinObject = node().GetComponentInChildren<SkinPowerBoxView>(true);
    if (_baseConnector) _baseConnector->ColorChanged.Subscribe<&ElectroColorTarget::OnColorChanged>(this);
    SkinsController::RequestSkinApply.Subscribe<&ElectroColorTarget::OnSkinApplyRequested>(this);
}

void ElectroColorTarget::OnDestroy() {
    if (_baseConnector) _baseConnector->ColorChanged.Unsubscribe<&ElectroColorTarget::OnColorChanged>(this);
    SkinsController::RequestSkinApply.Unsubscribe<&ElectroColorTarget::OnSkinApplyRequested>(this);
    if (_segment) _segment->ForgetTarget(this);
    _segment = nullptr;
}

bool ElectroColorTarget::IsTargetAchieved() const {
    // Compares config pointers, not ids, so both sides must refer to the same asset.
    return _baseConnector && _baseConnector->GetCurrentColor() == expectedColor;
}

void ElectroColorTarget::OnColorChanged(ElectroColorConfig*) {
    const bool achieved = IsTargetAchieved();
    // _isBlinking doubles as the last reported result. With blue expected, a change from red to
    // green ends here, while green to blue goes on and raises the events.
    if (achieved == _isBlinking) return;
    _isBlinking = achieved;
    if (_boxSkinObject) _boxSkinObject->ToggleBlinking(achieved, 30.0f);
    // Starts at 0.33, so with a dt of 0.1 the fourth Update takes it below zero and makes the
    // second ToggleBlinking call.
    _animateTimer = _blinkTime;
    TargetFinishedChanged.Raise(achieved);
    if (achieved) PowerBoxTurnedOn.Raise(this);
    else PowerBoxTurnedOff.Raise(this);
}

void ElectroColorTarget::Update(float dt) {
    if (_animateTimer <= 0.0f) return;
    _animateTimer -= dt;
    if (_animateTimer <= 0.0f && _boxSkinObject) _boxSkinObject->ToggleBlinking(_isBlinking, 1.0f);
}

void ElectroColorTarget::OnSkinApplyRequested(int skinId, SkinConfig* skinConfig) {
    if (!skinConfig || skinConfig->type != SkinType::PowerBox) return;
    if (expectedColor) {
        // Done before the view is looked up, so the override takes hold even when this skin has no
        // view for the box.
        expectedColor = _colorsConfig->WithDebugOverride(expectedColor, *_store, node().Path());
    }
    const engine::TemplateRef* view = _skinsConfig->GetPowerBoxSkinView(type, skinId);
    if (!view || view->empty()) return;
    // The copy hangs where the old skin did, or under this node if there was no skin or it had no
    // parent. The parent has to be read before the old skin is destroyed below.
    engine::Node* parent = _boxSkinObject ? _boxSkinObject->node().parent() : &node();
    engine::Node& copy = scene().Instantiate(view->path, parent ? parent : &node());
    auto* skin = copy.GetComponent<SkinPowerBoxView>();
    if (_boxSkinObject) scene().Destroy(_boxSkinObject->node());
    _boxSkinObject = skin;
    // A template without the view component leaves the box with no skin object, which is why the
    // blinking code tests the pointer.
    if (!skin) return;
    skin->ApplyColorMaterial(expectedColor, skinId);
    skin->ToggleBlinking(false, 0.0f);
    skin->MarkAsMovable(movable);
}

void ElectroColorTarget::DebugRefreshColor() {
    if (!expectedColor || !_boxSkinObject) return;
    if (auto* renderer = _boxSkinObject->node().GetComponentInChildren<engine::Renderer>(true)) {
        renderer->SetSharedMaterial(expectedColor->GetMaterialForPowerBox(0, 0));
    }
}

}  // namespace wirecity
