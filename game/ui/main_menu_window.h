#pragma once
#include "engine/scene/component.h"

namespace wirecity {

class ParcelView;
class StageConfig;
class Window;

// The main menu: open while a built stage waits for the start button, closed while a completed
// parcel or city waits for its claim.
class MainMenuWindow final : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnStageSpawnRequested(int stageId, StageConfig* config);
    void OnStageStarted(int stageId);
    void OnParcelComplete(ParcelView*) { OnCompletion(); }
    void OnCityComplete(int) { OnCompletion(); }
    void OnParcelClaimed(ParcelView*, bool) { OnClaim(); }
    void OnCityClaimed(int, bool) { OnClaim(); }
    void OnCompletion();
    void OnClaim();

    Window* _targetWindow = nullptr;
    bool _completionShown = false;
};

}  // namespace wirecity
