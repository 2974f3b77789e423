#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "game/economy/skin_types.h"
#include "game/flow/events/event.h"

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/ui/window.h"

namespace engine {
class Animator;
class Label;
}  // namespace engine

namespace wirecity {

class SkinConfig;
class SkinsConfig;
class SkinWidget;

// The skins screen: a page of cable skins and a page of power-box skins, reopened on the page
// shown last.
class SkinsWindow final : public engine::Component {
public:
    Window* cablesSkinsLayout = nullptr;
    Window* powerBoxesSkinsLayout = nullptr;
    engine::Button* cablesTab = nullptr;
    engine::Button* powerBoxesTab = nullptr;
    // The tab of the page shown, and the other one.
    engine::Color activeTabColor{0.12f, 0.16f, 0.27f, 1.0f};
    engine::Color idleTabColor{0.29f, 0.66f, 1.0f, 1.0f};

    void Reflect(engine::FieldVisitor& v) override {
        v("cablesSkinsLayout", cablesSkinsLayout);
        v("powerBoxesSkinsLayout", powerBoxesSkinsLayout);
        v("cablesTab", cablesTab);
        v("powerBoxesTab", powerBoxesTab);
        v("activeTabColor", activeTabColor);
        v("idleTabColor", idleTabColor);
    }

    void Awake() override;
    void OnDestroy() override;

    void ShowCableSkins();
    void ShowPowerBoxesSkins();
    bool showingCables() const { return _showingCables; }

private:
    void OnOpened();
    void PaintTabs();

    Window* _window = nullptr;
    bool _showingCables = true;
};

// One page: a widget per skin of its kind, in catalogue order, laid out in rows.
class SkinsLayout final : public engine::Component {
public:
    SkinType assosiatedSkinsType = SkinType::None;
    int columns = 3;
    engine::Vec2 cellSize{300.0f, 340.0f};

    void Reflect(engine::FieldVisitor& v) override {
        v("assosiatedSkinsType", assosiatedSkinsType);
        v("columns", columns);
        v("cellSize", cellSize);
    }

    void Inject(engine::Container& container) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    const std::vector<SkinWidget*>& spawnedWidgets() const { return _spawnedWidgets; }

private:
    void Initialize();
    void OnPageOpened();
    void OnSkinUnlocked(int skinId, SkinConfig* skin);
    void OnSkinApplyRequested(int selectedSkinId, SkinConfig* skin);

    SkinsConfig* _config = nullptr;
    Window* _parentWindow = nullptr;
    std::vector<SkinWidget*> _spawnedWidgets;
    bool _initialized = false;
};

// One skin on the skins screen: locked, owned or selected; a click on an owned one selects it.
class SkinWidget final : public engine::Component {
public:
    static inline Event<int, SkinType> SkinSelectRequested{"SkinWidget.SkinSelectRequested"};

    engine::Node* lockedState = nullptr;
    engine::Node* unlockedState = nullptr;
    engine::Node* selectedState = nullptr;
    engine::Image* unlockedCableIcon = nullptr;
    engine::Image* selectedCableIcon = nullptr;
    std::vector<engine::Node*> raritiyIcons;

    void Reflect(engine::FieldVisitor& v) override {
        v("lockedState", lockedState);
        v("unlockedState", unlockedState);
        v("selectedState", selectedState);
        v("unlockedCableIcon", unlockedCableIcon);
        v("selectedCableIcon", selectedCableIcon);
        v("raritiyIcons", raritiyIcons);
    }

    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

    void SetUp(int skinId, SkinRarity rarity, const std::string& skinSprite, SkinType skinType);
    void RefreshState(bool unlocked, bool selected);
    void PlayShowAnimation(int delay);

    int skinId() const { return _skinId; }
    SkinType skinType() const { return _skinType; }
    bool IsClickable() const;

private:
    void OnClick();

    engine::Button* _button = nullptr;
    int _skinId = 0;
    SkinType _skinType = SkinType::None;
    float _animationTimer = 1.0f;
    static constexpr float _animationSpeed = 10.0f;
    static constexpr float _animationDelay = 0.2f;
};

// Buys the next skin of its kind; usable while the balance covers the price, gone at price 0.
class SkinUnlockButton final : public engine::Component {
public:
    static inline Event<SkinType> SkinPurchaseRequested{"SkinUnlockButton.SkinPurchaseRequested"};

    SkinType assosiatedSkinType = SkinType::None;

    void Reflect(engine::FieldVisitor& v) override { v("assosiatedSkinType", assosiatedSkinType); }

    void Awake() override;
    void OnDestroy() override;

private:
    void OnGoldAmountChanged(int amount);
    void OnSkinCostChanged(int cost, SkinType type);
    void OnPageOpened();
    void Refresh();
    void OnClick();

    Window* _parentWindow = nullptr;
    engine::Button* _button = nullptr;
    int _currentGoldAmount = 0;
    int _currentCost = 0;
};

// The price of the next skin of its kind.
class SkinCostLabel final : public engine::Component {
public:
    SkinType assosiatedSkinType = SkinType::None;

    void Reflect(engine::FieldVisitor& v) override { v("assosiatedSkinType", assosiatedSkinType); }

    void Awake() override;
    void OnDestroy() override;

private:
    void OnSkinCostChanged(int cost, SkinType type);
    engine::Label* _label = nullptr;
};

// A pulsing mark, shown while the next skin of its kind can be bought.
class SkinReadyToPurchaseNotification final : public engine::Component {
public:
    SkinType skinType = SkinType::None;

    void Reflect(engine::FieldVisitor& v) override { v("skinType", skinType); }

    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

    bool shown() const { return _shown; }

private:
    void OnGoldAmountChanged(int amount);
    void OnSkinCostChanged(int cost, SkinType type);
    void Refresh();

    engine::Image* _image = nullptr;
    int _currentGoldAmount = 0;
    int _currentCost = 0;
    bool _shown = false;
    static constexpr float _scaleAmount = 0.1f;
    static constexpr float _scaleSpeed = 3.0f;
};

// Announces the skin just bought, with its rarity, and offers to use it at once.
class SkinUnlockedWindow final : public engine::Component {
public:
    static inline Event<int, SkinType> RequestImmidientSkinSelect{"SkinUnlockedWindow.RequestImmidientSkinSelect"};

    std::vector<engine::Node*> rarityVariations;
    engine::Image* cableIcon = nullptr;
    engine::Button* selectButton = nullptr;

    void Reflect(engine::FieldVisitor& v) override {
        v("rarityVariations", rarityVariations);
        v("cableIcon", cableIcon);
        v("selectButton", selectButton);
    }

    void Awake() override;
    void OnDestroy() override;

    void OnSelectButtonPressed();

private:
    void OnSkinUnlocked(int skinId, SkinConfig* skin);

    Window* _window = nullptr;
    engine::Animator* _animator = nullptr;
    int _unlockedSkinId = 0;
    SkinType _currentlyViewedSkins = SkinType::None;
};

}  // namespace wirecity
