#pragma once
#include "engine/scene/component.h"
#include "game/flow/events/event.h"

namespace wirecity {

class Window;

// The settings screen; the board takes no touches while it is open.
class SettingsWindow final : public engine::Component {
public:
    static inline Event<bool> RequestInputBlock{"SettingsWindow.RequestInputBlock"};

    void Awake() override;
    void OnDestroy() override;

private:
    void OnOpened();
    void OnClosed();

    Window* _targetWindow = nullptr;
};

}  // namespace wirecity
