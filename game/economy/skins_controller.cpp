/*
 * Keeps one Kind record each for cables and power boxes, and runs the same code over both. Awake
 * loads the saved selection and owned count, and Start works out the unlocked skins and announces
 * the current ones. Later requests arrive as events, are routed by KindOf, and end in UnlockNext
 * or Select. Both of these go through Refresh, which rebuilds the unlocked flags on the shared
 * skin assets from the count and settles the current skin. Results leave as static events, and
 * only the count and the selected id are stored.
 */
#include "game/economy/skins_controller.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/scene/container.h"
#include "engine/scene/type_registry.h"
#include "engine/storage/key_value_store.h"
#include "game/debug/debug_control_panel.h"
#include "game/economy/skins_config.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_controller.h"
#include "game/ui/skins_window.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(SkinsController);

void SkinsController::Inject(engine::Container& container) {
    _config = &container.Require<SkinsConfig>(*this);
    _store = &container.Require<engine::KeyValueStore>(*this);
}

void SkinsController::Awake() {
    // The records point into the catalogue's own lists, so the config has to be injected before
    // this and outlive the controller.
    _cable = {SkinType::Cable,
              &_config->cableSkins,
              &_config->cableSkinsUnlockOrder,
              &_config->cableSkinPrices,
              "SelectedCableSkin",
              "UnlockedCableSkins"};
    _powerBox = {SkinType::PowerBox,
                 &_config->powerBoxSkins,
                 &_config->powerBoxSkinsUnlockOrder,
                 &_config->powerBoxSkinPrices,
                 "SelectedPowerBoxSkin",
                 "UnlockedPowerBoxSkins"};
    for (Kind* kind : {&_cable, &_powerBox}) {
        kind->currentId = _store->GetInt(kind->selectedKey, 0);
        // A new profile owns one skin, the first entry of the unlock order.
        kind->unlockedAmount = _store->GetInt(kind->unlockedKey, 1);
        // A saved count outside 1..(skins of the kind) reads as the nearest sound count; the
        // key keeps its value until the next purchase writes it.
        const int most = std::max(static_cast<int>(kind->unlockOrder->size()), 1);
        // The upper bound is at least 1 even for an empty unlock order, because std::clamp needs
        // its low bound not to exceed the high one. With five entries, a saved 9 reads as 5 and a
        // saved 0 as 1.
        const int sound = std::clamp(kind->unlockedAmount, 1, most);
        if (sound != kind->unlockedAmount) {
            engine::Log::Warning(std::string("SkinsController: the saved \"") + kind->unlockedKey + "\" is " +
                                 std::to_string(kind->unlockedAmount) + ", outside 1.." + std::to_string(most) +
                                 "; reading it as " + std::to_string(sound));
            kind->unlockedAmount = sound;
        }
    }
    SegmentsController::SegmentsSpawned.Subscribe<&SkinsController::OnSegmentsSpawned>(this);
    SkinUnlockButton::SkinPurchaseRequested.Subscribe<&SkinsController::OnSkinPurchaseRequested>(this);
    SkinWidget::SkinSelectRequested.Subscribe<&SkinsController::OnSkinSelectRequested>(this);
    SkinUnlockedWindow::RequestImmidientSkinSelect.Subscribe<&SkinsController::OnSkinSelectRequested>(this);
    DebugControlPanel::RequestSkins.Subscribe<&SkinsController::OnDebugSkinsRequested>(this);
}

void SkinsController::OnDestroy() {
    SegmentsController::SegmentsSpawned.Unsubscribe<&SkinsController::OnSegmentsSpawned>(this);
    SkinUnlockButton::SkinPurchaseRequested.Unsubscribe<&SkinsController::OnSkinPurchaseRequested>(this);
    SkinWidget::SkinSelectRequested.Unsubscribe<&SkinsController::OnSkinSelectRequested>(this);
    SkinUnlockedWindow::RequestImmidientSkinSelect.Unsubscribe<&SkinsController::OnSkinSelectRequested>(this);
    DebugControlPanel::RequestSkins.Unsubscribe<&SkinsController::OnDebugSkinsRequested>(this);
}

void SkinsController::Start() {
    // Both kinds are refreshed before anything is raised, so that a listener asking for either
    // kind finds its state settled.
    Refresh(_cable);
    Refresh(_powerBox);
    RequestSkinApply.Raise(_cable.currentId, _cable.current);
    RequestSkinApply.Raise(_powerBox.currentId, _powerBox.current);
}

void SkinsController::OnSegmentsSpawned(const std::vector<SegmentView*>&) {
    // Until the first Refresh has found a cable skin there is nothing to apply; Start raises the
    // requests itself. Afterwards, each newly spawned set of segments gets the current skins
    // again.
    if (!_cable.current) return;
    RequestSkinApply.Raise(_cable.currentId, _cable.current);
    RequestSkinApply.Raise(_powerBox.currentId, _powerBox.current);
}

void SkinsController::OnSkinPurchaseRequested(SkinType skinType) {
    if (Kind* kind = KindOf(skinType)) UnlockNext(*kind);
}

void SkinsController::OnSkinSelectRequested(int skinId, SkinType skinType) {
    if (Kind* kind = KindOf(skinType)) Select(*kind, skinId);
}

void SkinsController::OnDebugSkinsRequested() {
    for (Kind* kind : {&_cable, &_powerBox}) {
        // Changes the count in memory only; this handler does not write the unlocked key.
        kind->unlockedAmount = static_cast<int>(kind->skins->size());
        Refresh(*kind);
    }
    // Selecting the current id again raises the change and apply events and stores the selection,
    // without changing the look.
    Select(_cable, _cable.currentId);
    Select(_powerBox, _powerBox.currentId);
}

SkinsController::Kind* SkinsController::KindOf(SkinType type) {
    if (type == SkinType::Cable) return &_cable;
    if (type == SkinType::PowerBox) return &_powerBox;
    // None has no record, and the request handlers drop such a request.
    return nullptr;
}

void SkinsController::Refresh(Kind& kind) {
    // Starts from all locked, so the flags depend on the count alone and not on what an earlier
    // call left on the assets.
    for (SkinConfig* skin : *kind.skins) skin->SetUnlockedState(false);
    // The debug request sets the count from the skin list, which can be longer than the unlock
    // order; the limit keeps the loop inside the order.
    const int owned = std::min(kind.unlockedAmount, static_cast<int>(kind.unlockOrder->size()));
    for (int i = 0; i < owned; ++i) {
        for (SkinConfig* skin : *kind.skins) {
            if (skin->skinId == (*kind.unlockOrder)[i]) skin->SetUnlockedState(true);
        }
    }
    SkinConfig* selected = FindSkin(kind, kind.currentId);
    // A selection that is in the catalogue but not owned falls back to skin 0, with one warning
    // per kind, as Refresh runs many times.
    if (selected && !selected->IsUnlocked()) {
        if (!kind.warnedLockedSelection) {
            engine::Log::Warning(std::string("SkinsController: the selected skin ") + std::to_string(kind.currentId) +
                                 " of \"" + kind.selectedKey + "\" is not owned; using skin 0");
            kind.warnedLockedSelection = true;
        }
        kind.currentId = 0;  // the saved key keeps its value
    }
    // An id missing from the catalogue leaves the previous pointer in place, which is null if none
    // was ever found.
    if (SkinConfig* current = FindSkin(kind, kind.currentId)) kind.current = current;
    SkinCostChanged.Raise(PriceOf(kind), kind.type);
}

void SkinsController::UnlockNext(Kind& kind) {
    // The unlock order has no entry past the last skin: a purchase then would read past it.
    if (kind.unlockedAmount >= static_cast<int>(kind.unlockOrder->size())) {
        engine::Log::Warning("SkinsController: every skin of this kind is owned already; nothing to buy");
        return;
    }
    // The gold paid and the skin owned are saved together or not at all.
    const engine::KeyValueStore::WriteGroup saved(*_store);
    // Raised before the count goes up, because PriceOf reads the count and would otherwise give
    // the price of the skin after this one.
    RequestPayment.Raise(PriceOf(kind), kind.type);
    ++kind.unlockedAmount;
    _store->SetInt(kind.unlockedKey, kind.unlockedAmount);
    // Sets the new skin's unlocked flag before SkinUnlocked hands the skin to listeners, and
    // announces the next price.
    Refresh(kind);
    // The count has already been raised: going from 2 to 3 owned skins, the new one is entry 2 of
    // the order.
    const int id = (*kind.unlockOrder)[kind.unlockedAmount - 1];
    SkinUnlocked.Raise(id, FindSkin(kind, id));
}

void SkinsController::Select(Kind& kind, int skinId) {
    SkinConfig* skin = FindSkin(kind, skinId);
    // An unknown or locked skin leaves the selection, the events and the store untouched.
    if (!skin || !skin->IsUnlocked()) return;
    kind.currentId = skinId;
    // Brings kind.current in line with the new id, so that both events below carry a matching
    // pair.
    Refresh(kind);
    SkinChanged.Raise(kind.currentId, kind.current);
    RequestSkinApply.Raise(kind.currentId, kind.current);
    _store->SetInt(kind.selectedKey, skinId);
}

SkinConfig* SkinsController::FindSkin(const Kind& kind, int skinId) const {
    for (SkinConfig* skin : *kind.skins) {
        if (skin->skinId == skinId) return skin;
    }
    return nullptr;
}

int SkinsController::PriceOf(const Kind& kind) {
    if (kind.prices->empty()) return 0;
    // The owned count is the index of the next price, wrapping at the end of the list. With four
    // prices, one owned skin reads entry 1 and four owned skins read entry 0.
    return (*kind.prices)[static_cast<size_t>(kind.unlockedAmount) % kind.prices->size()];
}

}  // namespace wirecity
