/*
 * Shows and wires the privacy buttons of the window on the same node. Opening the window sets
 * _waitingForSdk; Update polls until the SDK is ready, then Arrange picks the visible buttons and
 * subscribes their clicks. Closing removes those click handlers, and the next opening arranges
 * everything again. Page presses go through OpenAddress, which reports a failure on the notice
 * label.
 */
#include "game/ui/privacy_settings_manager.h"

#include "engine/app/device.h"
#include "engine/core/log.h"
#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/button.h"
#include "game/platform/publisher_sdk.h"
#include "game/ui/open_url_button.h"
#include "game/ui/window.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(PrivacySettingsManager);

void PrivacySettingsManager::Reflect(engine::FieldVisitor& v) {
    v("btnTermsOfUse", btnTermsOfUse);
    v("btnPrivacyPolicy", btnPrivacyPolicy);
    v("btnPrivacySettings", btnPrivacySettings);
    v("termsOfUseURL", termsOfUseURL);
    v("privacyPolicyURL", privacyPolicyURL);
    v("noticeLabel", noticeLabel);
}

void PrivacySettingsManager::Inject(engine::Container& container) {
    // Update and Arrange use _sdk without a null check, so it must be injected before the first
    // opening.
    _sdk = &container.Require<PublisherSdk>(*this);
    _device = &container.Require<engine::Device>(*this);
}

void PrivacySettingsManager::Awake() {
    _targetWindow = GetComponent<Window>();
    if (!_targetWindow) return;
    _targetWindow->Opened.Subscribe<&PrivacySettingsManager::OnOpened>(this);
    _targetWindow->Closed.Subscribe<&PrivacySettingsManager::OnClosed>(this);
}

void PrivacySettingsManager::OnDestroy() {
    // Runs before the window check because the button handlers are separate from the window's own
    // subscriptions.
    RemoveHandlers();
    if (!_targetWindow) return;
    _targetWindow->Opened.Unsubscribe<&PrivacySettingsManager::OnOpened>(this);
    _targetWindow->Closed.Unsubscribe<&PrivacySettingsManager::OnClosed>(this);
}

void PrivacySettingsManager::OnOpened() {
    // Drops a failure message left from an earlier visit.
    if (noticeLabel) noticeLabel->text.clear();
    _waitingForSdk = true;
    // Arranges at once when the SDK is already ready, instead of leaving the old layout up until
    // the next frame. The elapsed time is unused, so zero does no harm.
    Update(0.0f);
}

// A closing does not stop the wait: the buttons are still arranged once the SDK is ready.
void PrivacySettingsManager::OnClosed() { RemoveHandlers(); }

void PrivacySettingsManager::Update(float) {
    if (!_waitingForSdk || !_sdk->IsSdkReady()) return;
    // Cleared before arranging, so one opening leads to one arrangement.
    _waitingForSdk = false;
    Arrange();
}

void PrivacySettingsManager::Arrange() {
    // Asked anew at each arrangement, so a changed answer shows at the next opening. The settings
    // button and the two page buttons are exclusive: true shows the first, false the other two.
    const bool offerSettings = _sdk->ShouldOfferPrivacySettings();
    if (btnPrivacySettings) btnPrivacySettings->node().SetActive(offerSettings);
    if (btnTermsOfUse) btnTermsOfUse->node().SetActive(!offerSettings);
    if (btnPrivacyPolicy) btnPrivacyPolicy->node().SetActive(!offerSettings);
    // Removed first, so an arrangement never adds a handler twice.
    RemoveHandlers();
    if (btnPrivacyPolicy) btnPrivacyPolicy->onClick.Subscribe<&PrivacySettingsManager::OnPrivacyPolicy>(this);
    if (btnTermsOfUse) btnTermsOfUse->onClick.Subscribe<&PrivacySettingsManager::OnTermsOfUse>(this);
    if (btnPrivacySettings) btnPrivacySettings->onClick.Subscribe<&PrivacySettingsManager::OnPrivacySettings>(this);
}

// Only this manager's handlers: other components may listen to the same buttons.
void PrivacySettingsManager::RemoveHandlers() {
    if (btnPrivacyPolicy) btnPrivacyPolicy->onClick.Unsubscribe<&PrivacySettingsManager::OnPrivacyPolicy>(this);
    if (btnTermsOfUse) btnTermsOfUse->onClick.Unsubscribe<&PrivacySettingsManager::OnTermsOfUse>(this);
    if (btnPrivacySettings) btnPrivacySettings->onClick.Unsubscribe<&PrivacySettingsManager::OnPrivacySettings>(this);
}

void PrivacySettingsManager::OnTermsOfUse() { OpenBrowser(termsOfUseURL); }

void PrivacySettingsManager::OnPrivacyPolicy() { OpenBrowser(privacyPolicyURL); }

void PrivacySettingsManager::OnPrivacySettings() {
    _sdk->OpenPrivacySettings();
}

void PrivacySettingsManager::OpenBrowser(const std::string& url) { OpenAddress(_device, url, noticeLabel); }

}  // namespace wirecity
