/*
 * Runs the skin shop: two tabbed grids, their widgets, the purchase controls and the window shown
 * after an unlock. The parts do not call the economy to buy or select; they raise request events
 * and redraw when SkinsController or GoldController events come in. SkinsLayout builds its widgets
 * once and passes them their owned and selected state. The purchase button and the badge each
 * cache the last gold amount and cost, so either event can arrive first. Most parts serve one
 * SkinType and ignore events for the other.
 */
#include "game/ui/skins_window.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/time.h"
#include "engine/render/animator.h"
#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/economy/gold_controller.h"
#include "game/economy/skin_config.h"
#include "game/economy/skins_config.h"
#include "game/economy/skins_controller.h"
#include "game/ui/window.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(SkinsWindow);
ENGINE_REGISTER_COMPONENT(SkinsLayout);
ENGINE_REGISTER_COMPONENT(SkinWidget);
ENGINE_REGISTER_COMPONENT(SkinUnlockButton);
ENGINE_REGISTER_COMPONENT(SkinCostLabel);
ENGINE_REGISTER_COMPONENT(SkinReadyToPurchaseNotification);
ENGINE_REGISTER_COMPONENT(SkinUnlockedWindow);

// --- SkinsWindow

void SkinsWindow::Awake() {
    _window = GetComponent<Window>();
    if (_window) _window->Opened.Subscribe<&SkinsWindow::OnOpened>(this);
    if (cablesTab) cablesTab->onClick.Subscribe<&SkinsWindow::ShowCableSkins>(this);
    if (powerBoxesTab) powerBoxesTab->onClick.Subscribe<&SkinsWindow::ShowPowerBoxesSkins>(this);
}

void SkinsWindow::OnDestroy() {
    if (_window) _window->Opened.Unsubscribe<&SkinsWindow::OnOpened>(this);
    if (cablesTab) cablesTab->onClick.Unsubscribe<&SkinsWindow::ShowCableSkins>(this);
    if (powerBoxesTab) powerBoxesTab->onClick.Unsubscribe<&SkinsWindow::ShowPowerBoxesSkins>(this);
}

// Goes through the tab's own handler, so reopening the page returns to the tab last shown with its
// layout and colors in step.
void SkinsWindow::OnOpened() {
    if (_showingCables) ShowCableSkins();
    else ShowPowerBoxesSkins();
}

void SkinsWindow::ShowCableSkins() {
    if (cablesSkinsLayout) cablesSkinsLayout->Open();
    if (powerBoxesSkinsLayout && powerBoxesSkinsLayout->IsOpened()) powerBoxesSkinsLayout->Close();
    _showingCables = true;
    PaintTabs();
}

void SkinsWindow::ShowPowerBoxesSkins() {
    if (powerBoxesSkinsLayout) powerBoxesSkinsLayout->Open();
    if (cablesSkinsLayout && cablesSkinsLayout->IsOpened()) cablesSkinsLayout->Close();
    _showingCables = false;
    PaintTabs();
}

void SkinsWindow::PaintTabs() {
    for (engine::Button* tab : {cablesTab, powerBoxesTab}) {
        engine::Image* image = tab ? tab->GetComponent<engine::Image>() : nullptr;
        // The comparison yields true for the tab that matches the flag: the cables tab when
        // _showingCables is true, the power boxes tab when it is false.
        if (image) image->color = (tab == cablesTab) == _showingCables ? activeTabColor : idleTabColor;
    }
}

// --- SkinsLayout

void SkinsLayout::Inject(engine::Container& container) { _config = &container.Require<SkinsConfig>(*this); }

void SkinsLayout::Awake() {
    _parentWindow = GetComponentInParent<Window>();
    if (_parentWindow) _parentWindow->Opened.Subscribe<&SkinsLayout::OnPageOpened>(this);
    SkinsController::SkinUnlocked.Subscribe<&SkinsLayout::OnSkinUnlocked>(this);
    SkinsController::RequestSkinApply.Subscribe<&SkinsLayout::OnSkinApplyRequested>(this);
}

void SkinsLayout::OnDestroy() {
    if (_parentWindow) _parentWindow->Opened.Unsubscribe<&SkinsLayout::OnPageOpened>(this);
    SkinsController::SkinUnlocked.Unsubscribe<&SkinsLayout::OnSkinUnlocked>(this);
    SkinsController::RequestSkinApply.Unsubscribe<&SkinsLayout::OnSkinApplyRequested>(this);
}

void SkinsLayout::Start() { Initialize(); }

// Builds the grid on first need. Start, the page opening and both skin events call it, so
// whichever comes first finds the widgets in place and later calls return at once.
void SkinsLayout::Initialize() {
    if (_initialized) return;
    // Set before the config check, so a missing prefab path leaves the grid empty without another
    // attempt.
    _initialized = true;
    if (!_config || _config->skinWidgetPrefab.empty()) return;
    const auto& skins = assosiatedSkinsType == SkinType::Cable ? _config->cableSkins : _config->powerBoxSkins;
    // At least one column, because perRow divides below.
    const int perRow = std::max(columns, 1);
    // Rounds up, so a partly filled last row counts: 7 skins in 3 columns give (7 + 2) / 3 = 3
    // rows.
    const int rows = (static_cast<int>(skins.size()) + perRow - 1) / perRow;
    for (size_t i = 0; i < skins.size(); ++i) {
        const SkinConfig* skin = skins[i];
        engine::Node& copy = scene().Instantiate(_config->skinWidgetPrefab.path, &node());
        auto* widget = copy.GetComponent<SkinWidget>();
        if (!widget) continue;
        widget->SetUp(skin->skinId, skin->rarity, skin->shopSprite, skin->type);
        // Starts unselected; the selected look comes later, from OnSkinApplyRequested.
        widget->RefreshState(skin->IsUnlocked(), false);
        if (auto* rect = copy.GetComponent<engine::RectTransform>()) {
            const int column = static_cast<int>(i) % perRow;
            const int row = static_cast<int>(i) / perRow;
            // Centers the grid on the parent's anchor. With 3 columns and 3 rows, index 0 sits at
            // (-1, 1) cells, index 4 at (0, 0) and index 8 at (1, -1).
            rect->anchoredPosition = {(static_cast<float>(column) - 0.5f * static_cast<float>(perRow - 1)) * cellSize.x,
                                      (0.5f * static_cast<float>(rows - 1) - static_cast<float>(row)) * cellSize.y};
        }
        _spawnedWidgets.push_back(widget);
    }
}

void SkinsLayout::OnPageOpened() {
    Initialize();
    // The index serves as the delay, so the widgets pop in one after another in config order.
    for (size_t i = 0; i < _spawnedWidgets.size(); ++i) _spawnedWidgets[i]->PlayShowAnimation(static_cast<int>(i));
}

void SkinsLayout::OnSkinUnlocked(int skinId, SkinConfig* skin) {
    if (!skin || skin->type != assosiatedSkinsType) return;
    Initialize();
    for (SkinWidget* widget : _spawnedWidgets) {
        if (widget->skinId() != skinId) continue;
        // Owned but not selected: an unlock alone does not put the skin in use.
        widget->RefreshState(true, false);
        break;
    }
}

void SkinsLayout::OnSkinApplyRequested(int selectedSkinId, SkinConfig* skin) {
    if (!skin || skin->type != assosiatedSkinsType || !_config) return;
    Initialize();
    const auto& skins = assosiatedSkinsType == SkinType::Cable ? _config->cableSkins : _config->powerBoxSkins;
    // Goes over the whole grid, not just the chosen widget, so the previous selection loses its
    // mark. Ownership is read again from the config by id; an id not found there counts as locked.
    for (SkinWidget* widget : _spawnedWidgets) {
        const auto found = std::find_if(skins.begin(), skins.end(),
                                        [&](const SkinConfig* s) { return s->skinId == widget->skinId(); });
        const bool owned = found != skins.end() && (*found)->IsUnlocked();
        widget->RefreshState(owned, widget->skinId() == selectedSkinId);
    }
}

// --- SkinWidget

void SkinWidget::Awake() {
    _button = GetComponent<engine::Button>();
    if (_button) _button->onClick.Subscribe<&SkinWidget::OnClick>(this);
}

void SkinWidget::OnDestroy() {
    if (_button) _button->onClick.Unsubscribe<&SkinWidget::OnClick>(this);
}

void SkinWidget::SetUp(int skinId, SkinRarity rarity, const std::string& skinSprite, SkinType skinType) {
    _skinId = skinId;
    _skinType = skinType;
    for (engine::Image* icon : {unlockedCableIcon, selectedCableIcon}) {
        if (icon) icon->sprite = skinSprite;
    }
    // The list position is compared with the rarity's numeric value, so the icons must be listed
    // in the order of the SkinRarity values.
    for (size_t i = 0; i < raritiyIcons.size(); ++i) {
        if (raritiyIcons[i]) raritiyIcons[i]->SetActive(static_cast<int>(i) == static_cast<int>(rarity));
    }
}

// Shows one of three states, and only an owned, unselected skin can be clicked. A skin that is
// selected but not owned shows none of them.
void SkinWidget::RefreshState(bool unlocked, bool selected) {
    if (selectedState) selectedState->SetActive(unlocked && selected);
    if (unlockedState) unlockedState->SetActive(unlocked && !selected);
    if (lockedState) lockedState->SetActive(!unlocked && !selected);
    if (_button) _button->interactable = unlocked && !selected;
}

bool SkinWidget::IsClickable() const { return _button && _button->IsInteractable(); }

// Starts the timer below zero, and the clamp in Update keeps the widget at scale 0 until it climbs
// past. Widget 0 waits two delay units, widget 3 waits five.
void SkinWidget::PlayShowAnimation(int delay) { _animationTimer = -_animationDelay * static_cast<float>(delay + 2); }

void SkinWidget::Update(float dt) {
    // The step that passes 1 still writes the clamped scale of exactly 1; after that the widget
    // leaves its scale alone until the animation is played again.
    if (_animationTimer > 1.0f) return;
    _animationTimer += dt * _animationSpeed;
    node().SetLocalScale(engine::Vec3(std::clamp(_animationTimer, 0.0f, 1.0f)));
}

// Leaves its own look unchanged; the layout redraws it when the apply request arrives.
void SkinWidget::OnClick() { SkinSelectRequested.Raise(_skinId, _skinType); }

// --- SkinUnlockButton

void SkinUnlockButton::Awake() {
    _button = GetComponent<engine::Button>();
    _parentWindow = GetComponentInParent<Window>();
    if (_button) _button->onClick.Subscribe<&SkinUnlockButton::OnClick>(this);
    if (_parentWindow) _parentWindow->Opened.Subscribe<&SkinUnlockButton::OnPageOpened>(this);
    GoldController::GoldAmountChanged.Subscribe<&SkinUnlockButton::OnGoldAmountChanged>(this);
    SkinsController::SkinCostChanged.Subscribe<&SkinUnlockButton::OnSkinCostChanged>(this);
}

void SkinUnlockButton::OnDestroy() {
    if (_button) _button->onClick.Unsubscribe<&SkinUnlockButton::OnClick>(this);
    if (_parentWindow) _parentWindow->Opened.Unsubscribe<&SkinUnlockButton::OnPageOpened>(this);
    GoldController::GoldAmountChanged.Unsubscribe<&SkinUnlockButton::OnGoldAmountChanged>(this);
    SkinsController::SkinCostChanged.Unsubscribe<&SkinUnlockButton::OnSkinCostChanged>(this);
}

void SkinUnlockButton::OnGoldAmountChanged(int amount) {
    _currentGoldAmount = amount;
    Refresh();
}

void SkinUnlockButton::OnSkinCostChanged(int cost, SkinType type) {
    if (type != assosiatedSkinType) return;
    _currentCost = cost;
    if (cost == 0) node().SetActive(false);  // every skin of the kind is owned: for good
    Refresh();
}

void SkinUnlockButton::OnPageOpened() {
    // A cost of 0 means nothing is left to buy, so the button is hidden on opening even if no cost
    // event comes then.
    if (_currentCost == 0) node().SetActive(false);
    Refresh();
}

void SkinUnlockButton::Refresh() {
    // The zero test is needed because a gold amount of 0 or more would also cover a cost of 0.
    // Exact gold is enough: 50 pays for 50.
    if (_button) _button->interactable = _currentCost != 0 && _currentGoldAmount >= _currentCost;
}

// Sends only the kind, neither a skin nor a price; the receiver has to settle both.
void SkinUnlockButton::OnClick() { SkinPurchaseRequested.Raise(assosiatedSkinType); }

// --- SkinCostLabel

void SkinCostLabel::Awake() {
    _label = GetComponentInChildren<engine::Label>(true);
    SkinsController::SkinCostChanged.Subscribe<&SkinCostLabel::OnSkinCostChanged>(this);
}

void SkinCostLabel::OnDestroy() { SkinsController::SkinCostChanged.Unsubscribe<&SkinCostLabel::OnSkinCostChanged>(this); }

void SkinCostLabel::OnSkinCostChanged(int cost, SkinType type) {
    if (type == assosiatedSkinType && _label) _label->text = std::to_string(cost);
}

// --- SkinReadyToPurchaseNotification

void SkinReadyToPurchaseNotification::Awake() {
    _image = GetComponent<engine::Image>();
    GoldController::GoldAmountChanged.Subscribe<&SkinReadyToPurchaseNotification::OnGoldAmountChanged>(this);
    SkinsController::SkinCostChanged.Subscribe<&SkinReadyToPurchaseNotification::OnSkinCostChanged>(this);
    // Brings the image in line with the cached values before the first event, rather than leaving
    // it as authored.
    Refresh();
}

void SkinReadyToPurchaseNotification::OnDestroy() {
    GoldController::GoldAmountChanged.Unsubscribe<&SkinReadyToPurchaseNotification::OnGoldAmountChanged>(this);
    SkinsController::SkinCostChanged.Unsubscribe<&SkinReadyToPurchaseNotification::OnSkinCostChanged>(this);
}

void SkinReadyToPurchaseNotification::OnGoldAmountChanged(int amount) {
    _currentGoldAmount = amount;
    Refresh();
}

void SkinReadyToPurchaseNotification::OnSkinCostChanged(int cost, SkinType type) {
    if (type != skinType) return;
    _currentCost = cost;
    Refresh();
}

void SkinReadyToPurchaseNotification::Refresh() {
    // The same rule as the unlock button, so the badge shows when that kind's purchase is
    // affordable.
    _shown = _currentCost != 0 && _currentGoldAmount >= _currentCost;
    if (_image) _image->SetEnabled(_shown);
}

void SkinReadyToPurchaseNotification::Update(float) {
    if (!_shown) return;
    // Swings the scale around 1 by up to _scaleAmount either way; with the factor pi, a full cycle
    // lasts 2 / _scaleSpeed seconds. It reads the shared clock, not a timer of its own, so badges
    // with equal settings pulse together.
    const float scale = 1.0f + _scaleAmount * std::sin(_scaleSpeed * std::numbers::pi_v<float> * engine::Time::time);
    node().SetLocalScale(engine::Vec3(scale));
}

// --- SkinUnlockedWindow

void SkinUnlockedWindow::Awake() {
    _window = GetComponent<Window>();
    _animator = GetComponentInChildren<engine::Animator>(true);
    if (selectButton) selectButton->onClick.Subscribe<&SkinUnlockedWindow::OnSelectButtonPressed>(this);
    SkinsController::SkinUnlocked.Subscribe<&SkinUnlockedWindow::OnSkinUnlocked>(this);
}

void SkinUnlockedWindow::OnDestroy() {
    if (selectButton) selectButton->onClick.Unsubscribe<&SkinUnlockedWindow::OnSelectButtonPressed>(this);
    SkinsController::SkinUnlocked.Unsubscribe<&SkinUnlockedWindow::OnSkinUnlocked>(this);
}

void SkinUnlockedWindow::OnSkinUnlocked(int skinId, SkinConfig* skin) {
    if (!skin) return;
    // Id and kind are kept for the select button, which is pressed later; another unlock before
    // that replaces them.
    _unlockedSkinId = skinId;
    _currentlyViewedSkins = skin->type;
    for (size_t i = 0; i < rarityVariations.size(); ++i) {
        // Matches by position, as the widget's rarity icons do: the list must follow the
        // SkinRarity values.
        if (rarityVariations[i]) rarityVariations[i]->SetActive(static_cast<int>(i) == static_cast<int>(skin->rarity));
    }
    if (cableIcon) cableIcon->sprite = skin->shopSprite;
    if (_animator) _animator->SetTrigger("Reveal");
    if (_window) _window->Open();
}

void SkinUnlockedWindow::OnSelectButtonPressed() {
    // Asks for the skin just unlocked to be selected, then closes; closing the window by other
    // means raises no such request.
    RequestImmidientSkinSelect.Raise(_unlockedSkinId, _currentlyViewedSkins);
    if (_window) _window->Close();
}

}  // namespace wirecity
