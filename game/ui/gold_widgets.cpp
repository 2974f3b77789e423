/*
 * Shows gold amounts and the offer to multiply a stage's gold. The labels copy the number carried
 * by their GoldController event, so each keeps its earlier text until that event is raised. The
 * multiply button appears with an offer and goes away when it is clicked or when the next stage is
 * requested. ShowGroup is shared with the gift button.
 */
#include "game/ui/gold_widgets.h"

#include <string>

#include "engine/scene/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/label.h"
#include "game/economy/gold_controller.h"
#include "game/flow/stages_controller.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(GoldAmountLabel);
ENGINE_REGISTER_COMPONENT(GoldRewardLabel);
ENGINE_REGISTER_COMPONENT(GoldRewardContainer);
ENGINE_REGISTER_COMPONENT(GoldMultiplyAmountLabel);
ENGINE_REGISTER_COMPONENT(GoldMultiplyButton);

// The three fields change together because a group with zero alpha alone could still take touches
// or block the controls beneath it.
void ShowGroup(engine::CanvasGroup& group, bool shown) {
    group.alpha = shown ? 1.0f : 0.0f;
    group.interactable = shown;
    group.blocksRaycasts = shown;
}

void GoldAmountLabel::Awake() {
    _label = GetComponentInChildren<engine::Label>(true);
    GoldController::GoldAmountChanged.Subscribe<&GoldAmountLabel::OnGoldAmountChanged>(this);
}

void GoldAmountLabel::OnDestroy() {
    GoldController::GoldAmountChanged.Unsubscribe<&GoldAmountLabel::OnGoldAmountChanged>(this);
}

void GoldAmountLabel::OnGoldAmountChanged(int amount) {
    if (_label) _label->text = std::to_string(amount);
}

void GoldRewardLabel::Awake() {
    _label = GetComponentInChildren<engine::Label>(true);
    GoldController::StageGoldDefined.Subscribe<&GoldRewardLabel::SetAmountText>(this);
}

void GoldRewardLabel::OnDestroy() { GoldController::StageGoldDefined.Unsubscribe<&GoldRewardLabel::SetAmountText>(this); }

// Public, unlike the other labels' handlers, so the text can also be set by a direct call.
void GoldRewardLabel::SetAmountText(int amount) {
    if (_label) _label->text = std::to_string(amount);
}

void GoldRewardContainer::Awake() {
    _group = GetComponent<engine::CanvasGroup>();
    StagesController::StageFinished.Subscribe<&GoldRewardContainer::OnStageFinished>(this);
}

void GoldRewardContainer::OnDestroy() {
    StagesController::StageFinished.Unsubscribe<&GoldRewardContainer::OnStageFinished>(this);
}

void GoldRewardContainer::OnStageFinished(int, bool success) {
    // Changes the opacity alone and leaves interaction and raycasts as authored. Nothing is set in
    // Awake, so the authored alpha holds until the first stage finishes.
    if (_group) _group->alpha = success ? 1.0f : 0.0f;
}

void GoldMultiplyAmountLabel::Awake() {
    _label = GetComponentInChildren<engine::Label>(true);
    GoldController::MultiplyGoldOfferReady.Subscribe<&GoldMultiplyAmountLabel::OnOfferReady>(this);
}

void GoldMultiplyAmountLabel::OnDestroy() {
    GoldController::MultiplyGoldOfferReady.Unsubscribe<&GoldMultiplyAmountLabel::OnOfferReady>(this);
}

void GoldMultiplyAmountLabel::OnOfferReady(int amount) {
    if (_label) _label->text = std::to_string(amount);
}

void GoldMultiplyButton::Awake() {
    _group = GetComponent<engine::CanvasGroup>();
    _button = GetComponent<engine::Button>();
    // No offer stands yet, so the button starts hidden and untouchable.
    if (_group) ShowGroup(*_group, false);
    if (_button) _button->onClick.Subscribe<&GoldMultiplyButton::OnClick>(this);
    GoldController::MultiplyGoldOfferReady.Subscribe<&GoldMultiplyButton::OnOfferReady>(this);
    StagesController::RequestStageSpawn.Subscribe<&GoldMultiplyButton::OnStageSpawnRequested>(this);
}

void GoldMultiplyButton::OnDestroy() {
    if (_button) _button->onClick.Unsubscribe<&GoldMultiplyButton::OnClick>(this);
    GoldController::MultiplyGoldOfferReady.Unsubscribe<&GoldMultiplyButton::OnOfferReady>(this);
    StagesController::RequestStageSpawn.Unsubscribe<&GoldMultiplyButton::OnStageSpawnRequested>(this);
}

void GoldMultiplyButton::OnOfferReady(int) {
    if (_group) ShowGroup(*_group, true);
}

// An offer that was not taken lapses here, so it does not carry over into the next stage.
void GoldMultiplyButton::OnStageSpawnRequested(int, StageConfig*) {
    if (_group) ShowGroup(*_group, false);
}

void GoldMultiplyButton::OnClick() {
    // Hidden before the request is raised, so a second tap cannot accept the same offer. The order
    // also matters if a listener announces a new offer during the raise: hiding afterwards would
    // wipe it out.
    if (_group) ShowGroup(*_group, false);
    MultiplyGoldRequested.Raise();
}

}  // namespace wirecity
