/*
 * Runs the tester's panel: a command button's click reaches Run, which calls the matching command.
 * Commands write or delete keys in the key-value store, raise events for listeners elsewhere, or
 * change the scene directly. Most labels are rebuilt from the store after a change, so they show
 * what is saved. Inject must come first; Awake then gathers the pages and hides the panel, and
 * Start reads the stored group and subscribes the paging buttons.
 */
#include "game/debug/debug_control_panel.h"

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/container.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_registry.h"
#include "engine/storage/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/label.h"
#include "game/colors/electro_colors_config.h"
#include "game/debug/debug_config.h"
#include "game/flow/stages_set.h"
#include "game/neons/neons_config.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(DebugControlPanel);
ENGINE_REGISTER_COMPONENT(DebugCommandButton);
ENGINE_REGISTER_COMPONENT(DebugOverrideColorButton);

namespace {

// Searches depth first and tests a node before its children, so of several nodes with one name the
// first on that path wins. No match gives null, which Start takes to mean there is no floor to
// swap.
engine::Node* FindByName(engine::Node& node, const std::string& name) {
    if (node.name() == name) return &node;
    for (const auto& child : node.children()) {
        if (engine::Node* found = FindByName(*child, name)) return found;
    }
    return nullptr;
}

void Show(engine::Label* label, std::string text) {
    if (label) label->text = std::move(text);
}

}  // namespace

void DebugControlPanel::Reflect(engine::FieldVisitor& v) {
    v("nextPageButton", nextPageButton);
    v("previousPageButton", previousPageButton);
    v("overridenNeonIdLabel", overridenNeonIdLabel);
    v("neonCameraLabel", neonCameraLabel);
    v("simpleLevelsLabel", simpleLevelsLabel);
    v("cableBlingLabel", cableBlingLabel);
    v("overridenLevelLabel", overridenLevelLabel);
    v("oldColorMixingLabel", oldColorMixingLabel);
    v("studioFloorName", studioFloorName);
}

void DebugControlPanel::Inject(engine::Container& container) {
    _debugConfig = &container.Require<DebugConfig>(*this);
    _neonsConfig = &container.Require<NeonsConfig>(*this);
    _stages = &container.Require<StageList>(*this);
    _colorsConfig = &container.Require<ElectroColorsConfig>(*this);
    _store = &container.Require<engine::KeyValueStore>(*this);
    _application = container.Resolve<engine::Application>();
}

void DebugControlPanel::Awake() {
    _pages = node().GetComponentsInChildren<engine::CanvasGroup>(true);
    node().SetActive(false);
}

void DebugControlPanel::Start() {
    if (engine::Node* floor = FindByName(scene().root(), studioFloorName)) {
        _floorRenderer = floor->GetComponent<engine::Renderer>();
        if (_floorRenderer) _originalFloorMaterial = _floorRenderer->sharedMaterial();
    }
    if (const engine::Camera* camera = engine::Camera::Main(scene())) _originalCameraColor = camera->backgroundColor;

    // The group is stored by its feature text, not its index, so the index is looked up again
    // here. The first group with equal text wins; a text that matches none leaves -1, and the next
    // DebugChangeABGroup then starts at group 0. Raising the event tells listeners of a group
    // chosen in an earlier run.
    _currentOverridenAbTestGroup = -1;
    if (const auto stored = _store->FindString(kOverrideTestGroupKey)) {
        const auto& groups = _debugConfig->debugABTestGroups;
        for (size_t i = 0; i < groups.size(); ++i) {
            if (groups[i].featuresList != *stored) continue;
            _currentOverridenAbTestGroup = int(i);
            ABTestGroupOverriden.Raise(groups[i].groupName);
            break;
        }
    }
    RefreshPages();
    RefreshLabels();
    if (nextPageButton) nextPageButton->onClick.Subscribe<&DebugControlPanel::ShowNextPage>(this);
    if (previousPageButton) previousPageButton->onClick.Subscribe<&DebugControlPanel::ShowPreviousPage>(this);
}

void DebugControlPanel::OnDestroy() {
    if (nextPageButton) nextPageButton->onClick.Unsubscribe<&DebugControlPanel::ShowNextPage>(this);
    if (previousPageButton) previousPageButton->onClick.Unsubscribe<&DebugControlPanel::ShowPreviousPage>(this);
}

void DebugControlPanel::Run(DebugCommand command) {
    switch (command) {
        case DebugCommand::AddGold: return DebugAddGold();
        case DebugCommand::HideUI: return DebugHideUI();
        case DebugCommand::ShowUI: return DebugShowUI();
        case DebugCommand::ClearProgress: return DebugClearProgress();
        case DebugCommand::ChangeABGroup: return DebugChangeABGroup();
        case DebugCommand::ToggleGreenscreen: return DebugToggleGreenscreen();
        case DebugCommand::UnlockAll: return DebugUnlockAll();
        case DebugCommand::OverrideNeonSign: return DebugOverrideNeonSign();
        case DebugCommand::OverrideLevel: return DebugOverrideLevel();
        case DebugCommand::ToggleSegmentNeonCamera: return DebugToggleSegmentNeonCamera();
        case DebugCommand::ToggleCableBling: return DebugToggleCableBling();
        case DebugCommand::ToggleSimpleLevels: return DebugToggleSimpleLevels();
        case DebugCommand::ToggleOldColorMixing: return DebugToggleOldColorMixing();
        case DebugCommand::Close: return node().SetActive(false);
    }
}

void DebugControlPanel::DebugAddGold() { RequestDebugGold.Raise(); }
void DebugControlPanel::DebugHideUI() { RequestHideUI.Raise(); }
void DebugControlPanel::DebugShowUI() { RequestShowUI.Raise(); }

// DeleteAll empties the whole store, the debug switches included, not just the player's progress.
// Without an application the keys are still deleted, but nothing quits.
void DebugControlPanel::DebugClearProgress() {
    engine::Log::Info("DebugControlPanel: every saved key is deleted; the game ends");
    _store->DeleteAll();
    if (_application) _application->Quit();
}

// Steps through the groups and then to none: with two groups the index goes -1, 0, 1, -1. The last
// step deletes the key and raises the event with an empty name; with no groups at all, each call
// takes that step.
void DebugControlPanel::DebugChangeABGroup() {
    const auto& groups = _debugConfig->debugABTestGroups;
    _currentOverridenAbTestGroup += 1;
    if (_currentOverridenAbTestGroup >= int(groups.size())) {
        _currentOverridenAbTestGroup = -1;
        _store->DeleteKey(kOverrideTestGroupKey);
        ABTestGroupOverriden.Raise(std::string());
        return;
    }
    const DebugABTestGroup& group = groups[size_t(_currentOverridenAbTestGroup)];
    _store->SetString(kOverrideTestGroupKey, group.featuresList);
    ABTestGroupOverriden.Raise(group.groupName);
}

// Switching on saves the floor's material and the camera's colour anew, replacing what Start
// saved, so switching off brings back what was there just before. Floor and camera are handled
// apart, as either may be missing.
void DebugControlPanel::DebugToggleGreenscreen() {
    engine::Camera* camera = engine::Camera::Main(scene());
    if (_isGreenscreen) {
        if (_floorRenderer) _floorRenderer->SetSharedMaterial(_originalFloorMaterial);
        if (camera) camera->backgroundColor = _originalCameraColor;
    } else {
        engine::Material* green = _debugConfig->greenscreenMaterial;
        if (!green) {
            engine::Log::Warning("DebugControlPanel: no greenscreenMaterial is set; the floor stays as it is");
            // Returning before the flag flips keeps _isGreenscreen false, so the next call tries
            // to switch on again instead of restoring.
            return;
        }
        if (_floorRenderer) {
            _originalFloorMaterial = _floorRenderer->sharedMaterial();
            _floorRenderer->SetSharedMaterial(green);
        }
        if (camera) {
            _originalCameraColor = camera->backgroundColor;
            camera->backgroundColor = green->GetColor("_Color");
        }
    }
    _isGreenscreen = !_isGreenscreen;
}

void DebugControlPanel::DebugUnlockAll() {
    RequestNeonSets.Raise();
    RequestSkins.Raise();
}

// Steps from -1 through the list and back to -1, and stores the sign's id, not its index. With
// three neons the index goes 0, 1, 2, then -1 with the key deleted.
void DebugControlPanel::DebugOverrideNeonSign() {
    const auto& neons = _neonsConfig->neons;
    _overridenNeonSignId += 1;
    if (_overridenNeonSignId >= int(neons.size())) {
        _overridenNeonSignId = -1;
        _store->DeleteKey(kNeonSignKey);
    } else {
        const NeonConfig* neon = neons[size_t(_overridenNeonSignId)];
        _store->SetString(kNeonSignKey, neon ? neon->id : std::string());
    }
    RefreshLabels();
}

// Stores the zero-based stage index, which RefreshLabels shows plus one: a stored 0 reads
// "Override level (1)". Stepping past the last stage deletes the key.
void DebugControlPanel::DebugOverrideLevel() {
    _overridenLevelId += 1;
    if (_overridenLevelId >= int(_stages->stages.size())) {
        _overridenLevelId = -1;
        _store->DeleteKey(kOverrideLevelKey);
    } else {
        _store->SetInt(kOverrideLevelKey, _overridenLevelId);
    }
    RefreshLabels();
}

std::string DebugControlPanel::DebugOverrideColor(const std::string& colorId) {
    const auto& colors = _colorsConfig->colors;
    // Colours 1 to count - 2 are chosen in turn; a stored index outside them (the list got
    // shorter, or it never had a colour between its first and last) ends the mapping.
    const int last = int(colors.size()) - 2;
    // The store alone remembers the turn, with the colour's own id as the key. With five colours
    // last is 3, so an unset key gives 1, then 2, then 3, and the fourth step, to 4, deletes the
    // key. With two colours or fewer last is at most 0, so the first step already ends in "turned
    // off".
    const std::optional<int> stored = _store->FindInt(colorId);
    const int next = stored ? *stored + 1 : 1;
    if (next > last || next < 1) {
        _store->DeleteKey(colorId);
        return "turned off";
    }
    _store->SetInt(colorId, next);
    return colors[size_t(next)] ? colors[size_t(next)]->id : std::string();
}

// Reads without taking a step, so a button can show its state before any click. A missing or
// out-of-range index, or a null entry, counts as turned off.
std::string DebugControlPanel::ColorOverrideText(const std::string& colorId) const {
    const auto& colors = _colorsConfig->colors;
    const std::optional<int> stored = _store->FindInt(colorId);
    if (!stored || *stored < 0 || *stored >= int(colors.size()) || !colors[size_t(*stored)]) return "turned off";
    return colors[size_t(*stored)]->id;
}

// A switch is on while its key exists, whatever its value. Switching off must delete the key:
// writing 0 would leave HasKey true, so both this method and RefreshLabels would still take it as
// on.
bool DebugControlPanel::Toggle(const char* key) {
    if (_store->HasKey(key)) {
        _store->DeleteKey(key);
        return false;
    }
    _store->SetInt(key, 1);
    return true;
}

void DebugControlPanel::DebugToggleSegmentNeonCamera() {
    Toggle(kNeonCameraKey);
    RefreshLabels();
}

void DebugControlPanel::DebugToggleCableBling() {
    Toggle(kNoBlingKey);
    RefreshLabels();
}

void DebugControlPanel::DebugToggleSimpleLevels() {
    Toggle(kSimpleLevelsKey);
    RefreshLabels();
}

void DebugControlPanel::DebugToggleOldColorMixing() {
    Toggle(kOldMixColorKey);
    RefreshLabels();
}

// Stops at the last page instead of wrapping round; with no pages 0 + 1 >= 0 holds too, so
// _currentPage stays 0.
void DebugControlPanel::ShowNextPage() {
    if (_currentPage + 1 >= int(_pages.size())) return;
    _currentPage += 1;
    RefreshPages();
}

void DebugControlPanel::ShowPreviousPage() {
    if (_currentPage == 0) return;
    _currentPage -= 1;
    RefreshPages();
}

// Pages are hidden through their canvas groups while their nodes stay as they are. A page at zero
// alpha must also stop blocking raycasts, or it could swallow taps meant for the shown page where
// they overlap.
void DebugControlPanel::RefreshPages() {
    for (size_t i = 0; i < _pages.size(); ++i) {
        const bool shown = int(i) == _currentPage;
        _pages[i]->alpha = shown ? 1.0f : 0.0f;
        _pages[i]->interactable = shown;
        _pages[i]->blocksRaycasts = shown;
    }
    if (nextPageButton) nextPageButton->interactable = _currentPage + 1 < int(_pages.size());
    if (previousPageButton) previousPageButton->interactable = _currentPage != 0;
}

void DebugControlPanel::RefreshLabels() {
    Show(simpleLevelsLabel, _store->HasKey(kSimpleLevelsKey) ? "Simple levels: ON" : "Simple levels: OFF");
    // This key turns the effect off, so its presence reads OFF, the reverse of the other switches.
    Show(cableBlingLabel, _store->HasKey(kNoBlingKey) ? "Cable Bling: OFF" : "Cable Bling: ON");
    Show(neonCameraLabel,
         _store->HasKey(kNeonCameraKey) ? "Mid Level Neon Camera: ON" : "Mid Level Neon Camera: OFF");
    Show(oldColorMixingLabel, _store->HasKey(kOldMixColorKey) ? "Old Color Mixing: ON" : "Old Color Mixing: OFF");
    if (const auto level = _store->FindInt(kOverrideLevelKey)) {
        Show(overridenLevelLabel, "Override level (" + std::to_string(*level + 1) + ")");
    } else {
        Show(overridenLevelLabel, "Override Level (turned off)");
    }
    if (const auto neon = _store->FindString(kNeonSignKey)) {
        Show(overridenNeonIdLabel, "Override Neon (" + *neon + ")");
    } else {
        Show(overridenNeonIdLabel, "Override Neon (turned off)");
    }
}

void DebugCommandButton::Awake() {
    _button = GetComponent<engine::Button>();
    _panel = GetComponentInParent<DebugControlPanel>();
    if (_button) _button->onClick.Subscribe<&DebugCommandButton::OnClick>(this);
}

void DebugCommandButton::OnDestroy() {
    if (_button) _button->onClick.Unsubscribe<&DebugCommandButton::OnClick>(this);
}

void DebugCommandButton::OnClick() {
    if (_panel) _panel->Run(command);
}

void DebugOverrideColorButton::Reflect(engine::FieldVisitor& v) {
    v("color", color);
    v("label", label);
}

void DebugOverrideColorButton::Awake() {
    _button = GetComponent<engine::Button>();
    _panel = GetComponentInParent<DebugControlPanel>();
    if (_button) _button->onClick.Subscribe<&DebugOverrideColorButton::OnClick>(this);
}

// Shows the stored mapping before the first click, in the wording OnClick uses. ColorOverrideText
// reads the panel's _store, so the panel must have been injected by now.
void DebugOverrideColorButton::Start() {
    if (_panel && color) Show(label, "Override " + color->id + " (" + _panel->ColorOverrideText(color->id) + ")");
}

void DebugOverrideColorButton::OnDestroy() {
    if (_button) _button->onClick.Unsubscribe<&DebugOverrideColorButton::OnClick>(this);
}

void DebugOverrideColorButton::OnClick() {
    if (!_panel || !color) return;
    // DebugOverrideColor both takes the step and returns the text to show, so call it just once
    // per click.
    Show(label, "Override " + color->id + " (" + _panel->DebugOverrideColor(color->id) + ")");
}

}  // namespace wirecity
