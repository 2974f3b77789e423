#pragma once
#include <string>

#include "engine/data/enum_info.h"
#include "engine/scene/component.h"
#include "engine/ui/label.h"

namespace engine {
class Button;
class Device;
}  // namespace engine

namespace wirecity {

class Window;

// Opens url in the device's browser. Where none opens it, says so on notice (when given) and in
// the log, so a press never does nothing visible; a success clears the notice.
bool OpenAddress(engine::Device* device, const std::string& url, engine::Label* notice);

// Opens its address in the device's browser when clicked.
class OpenUrlButton final : public engine::Component {
public:
    std::string url;
    engine::Label* noticeLabel = nullptr;

    void Reflect(engine::FieldVisitor& v) override {
        v("url", url);
        v("noticeLabel", noticeLabel);
    }
    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnDestroy() override;

private:
    void OnClick();

    engine::Button* _button = nullptr;
    engine::Device* _device = nullptr;
};

// Opens or closes a window when clicked: the settings button, a close button.
class WindowButton final : public engine::Component {
public:
    ENGINE_NESTED_ENUM(Action, Open, Close, Toggle)

    Window* targetWindow = nullptr;
    Action action = Action::Open;

    void Reflect(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

private:
    void OnClick();

    engine::Button* _button = nullptr;
};

}  // namespace wirecity
