#pragma once
#include <vector>

#include "engine/scene/component.h"

namespace engine {
class Application;
class Button;
}  // namespace engine

namespace wirecity {

class Window;

// The quit prompt: the back key opens it and closes it again, unless another pop-up is open
// and takes the key itself. While it is open the board takes no touches, as under the settings.
class QuitGameWindow final : public engine::Component {
public:
    std::vector<Window*> blockingPopUps;

    void Reflect(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

private:
    void OnButtonPressed(int keyCode);
    void OnOpened();
    void OnClosed();

    Window* _window = nullptr;
};

// Ends the application.
class QuitGameButton final : public engine::Component {
public:
    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnDestroy() override;

private:
    void OnClick();

    engine::Button* _button = nullptr;
    engine::Application* _application = nullptr;
};

}  // namespace wirecity
