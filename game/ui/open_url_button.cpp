/*
 * Holds two click-driven components and the helper that opens an address. Both find the Button on
 * their own node in Awake, subscribe to its click and unsubscribe in OnDestroy; without a button
 * they stay idle. One passes its address to OpenAddress, the other opens or closes its target
 * window.
 */
#include "game/ui/open_url_button.h"

#include "engine/app/device.h"
#include "engine/core/log.h"
#include "engine/data/enum_info.h"
#include "engine/scene/container.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/ui/translation_controller.h"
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

bool OpenAddress(engine::Device* device, const std::string& url, engine::Label* notice) {
    // A null device counts as a failure through the short circuit, so it takes the same log and
    // notice path as a refused address.
    const bool opened = device && device->OpenUrl(url);
    if (!opened) engine::Log::Warning("Could not open the address " + url);
    if (notice) notice->text = opened ? std::string() : TranslationController::GetTranslatedString("URL_NOT_OPENED") + "\n" + url;
    return opened;
}

void OpenUrlButton::OnClick() { OpenAddress(_device, url, noticeLabel); }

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
    // Toggle reads the window's state at the click: closed gives open, opened gives close. Close
    // makes both halves false and falls to the else branch.
    const bool open = action == Action::Open || (action == Action::Toggle && !targetWindow->IsOpened());
    if (open) targetWindow->Open();
    else targetWindow->Close();
}

}  // namespace wirecity
