#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/data/enum_info.h"
#include "engine/scene/component.h"
#include "game/flow/events/event.h"

namespace engine {
class Application;
class Button;
class Camera;
class CanvasGroup;
class KeyValueStore;
class Label;
class Material;
class Renderer;
}  // namespace engine

namespace wirecity {

class DebugConfig;
class ElectroColorConfig;
class ElectroColorsConfig;
class NeonsConfig;
struct StageList;

// The tester's commands, as the panel's buttons name them.
ENGINE_ENUM(DebugCommand, AddGold, HideUI, ShowUI, ClearProgress, ChangeABGroup, ToggleGreenscreen, UnlockAll,
            OverrideNeonSign, OverrideLevel, ToggleSegmentNeonCamera, ToggleCableBling, ToggleSimpleLevels,
            ToggleOldColorMixing, Close);

// The hidden, paged panel of test commands. Most commands store a "DEBUG_" switch that the
// game reads where it applies; the rest raise requests. Each group of controls below the
// panel is one page.
class DebugControlPanel final : public engine::Component {
public:
    static inline Event<> RequestDebugGold{"DebugControlPanel.RequestDebugGold"};
    static inline Event<> RequestHideUI{"DebugControlPanel.RequestHideUI"};
    static inline Event<> RequestShowUI{"DebugControlPanel.RequestShowUI"};
    static inline Event<> RequestNeonSets{"DebugControlPanel.RequestNeonSets"};
    static inline Event<> RequestSkins{"DebugControlPanel.RequestSkins"};
    static inline Event<const std::string&> ABTestGroupOverriden{"DebugControlPanel.ABTestGroupOverriden"};

    static constexpr const char* kOverrideTestGroupKey = "overrideTestGroup";
    static constexpr const char* kOverrideLevelKey = "DEBUG_OVERRIDELEVEL";
    static constexpr const char* kSimpleLevelsKey = "DEBUG_SIMPLELEVELS";
    static constexpr const char* kNeonSignKey = "DEBUG_NEONSIGN";
    static constexpr const char* kNoBlingKey = "DEBUG_NOBLING";
    static constexpr const char* kOldMixColorKey = "DEBUG_OLDMIXCOLOR";

    engine::Button* nextPageButton = nullptr;
    engine::Button* previousPageButton = nullptr;
    engine::Label* overridenNeonIdLabel = nullptr;
    engine::Label* neonCameraLabel = nullptr;
    engine::Label* simpleLevelsLabel = nullptr;
    engine::Label* cableBlingLabel = nullptr;
    engine::Label* overridenLevelLabel = nullptr;
    engine::Label* oldColorMixingLabel = nullptr;
    // The floor that the green screen replaces, found by name when the panel first shows.
    std::string studioFloorName = "Studio Floor";

    void Reflect(engine::FieldVisitor& v) override;
    void Inject(engine::Container& container) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Run(DebugCommand command);

    void DebugAddGold();
    void DebugHideUI();
    void DebugShowUI();
    void DebugClearProgress();
    void DebugChangeABGroup();
    void DebugToggleGreenscreen();
    void DebugUnlockAll();
    void DebugOverrideNeonSign();
    void DebugOverrideLevel();
    // Maps the colour to the next one in turn at sources and targets; answers what to show.
    std::string DebugOverrideColor(const std::string& colorId);
    void DebugToggleSegmentNeonCamera();
    void DebugToggleCableBling();
    void DebugToggleSimpleLevels();
    void DebugToggleOldColorMixing();
    void ShowNextPage();
    void ShowPreviousPage();

    int currentPage() const { return _currentPage; }
    size_t pageCount() const { return _pages.size(); }
    bool isGreenscreen() const { return _isGreenscreen; }
    // What the colour's button shows now.
    std::string ColorOverrideText(const std::string& colorId) const;

private:
    bool Toggle(const char* key);
    void OnStageProgressChanged(float progress);
    void ApplyGreenscreen();
    void RefreshPages();
    void RefreshLabels();

    DebugConfig* _debugConfig = nullptr;
    NeonsConfig* _neonsConfig = nullptr;
    StageList* _stages = nullptr;
    ElectroColorsConfig* _colorsConfig = nullptr;
    engine::KeyValueStore* _store = nullptr;
    engine::Application* _application = nullptr;

    int _currentOverridenAbTestGroup = -1;
    std::vector<engine::CanvasGroup*> _pages;
    int _currentPage = 0;
    engine::Renderer* _floorRenderer = nullptr;
    engine::Material* _originalFloorMaterial = nullptr;
    engine::Camera* _camera = nullptr;
    engine::Color _originalCameraColor{0.0f};
    bool _isGreenscreen = false;
    int _overridenNeonSignId = -1;
    int _overridenLevelId = -1;
};

// A button of the panel that runs one command.
class DebugCommandButton final : public engine::Component {
public:
    DebugCommand command = DebugCommand::AddGold;

    void Reflect(engine::FieldVisitor& v) override { v("command", command); }
    void Awake() override;
    void OnDestroy() override;

private:
    void OnClick();

    engine::Button* _button = nullptr;
    DebugControlPanel* _panel = nullptr;
};

// A button per colour: each click maps the colour to the next one in turn.
class DebugOverrideColorButton final : public engine::Component {
public:
    ElectroColorConfig* color = nullptr;
    engine::Label* label = nullptr;

    void Reflect(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnClick();

    engine::Button* _button = nullptr;
    DebugControlPanel* _panel = nullptr;
};

}  // namespace wirecity
