#include "game/ui/open_url_button.h"

#include "engine/app/device.h"
#include "engine/core/log.h"
#include "engine/data/enum_info.h"
#include "engine/scene/container.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/button.h"
#include "game/ui/window.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(OpenUrlButton);
ENGINE_REGISTER_COMPONENT(WindowButton);

void OpenUrlButton::Inject(engine::Container& container) { _device = container.Resolve<engine::Device>(); }

void OpenUrlButton::Awake() {
    _button = GetComponent<engine::Button>();
    if (_button) _button->onClick.Subscribe<&OpenUrlButton::OnClick>(this);
}

void OpenUrlButton::OnDestroy() {
    if (_button) _button->onClick.Unsubscribe<&OpenUrlButton::OnClick>(this);
}

void OpenUrlButton::OnClick() {
    if (!_device || !_device->OpenUrl(url)) engine::Log::Warning("Could not open the address " + url);
}

void WindowButton::Reflect(engine::FieldVisitor& v) {
    v("targetWindow", targetWindow);
    v("action", action);
}

void WindowButton::Awake() {
    _button = GetComponent<engine::Button>();
    if (_button) _button->onClick.Subscribe<&WindowButton::OnClick>(this);
}

void WindowButton::OnDestroy() {
    if (_button) _button->onClick.Unsubscribe<&WindowButton::OnClick>(this);
}

void WindowButton::OnClick() {
    if (!targetWindow) return;
    const bool open = action == Action::Open || (action == Action::Toggle && !targetWindow->IsOpened());
    if (open) targetWindow->Open();
    else targetWindow->Close();
}

}  // namespace wirecity
