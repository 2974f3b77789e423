#pragma once
#include <string>

#include "engine/scene/component.h"
#include "engine/ui/label.h"

namespace engine {
class Button;
class Device;
}  // namespace engine

namespace wirecity {

class PublisherSdk;
class Window;

// The settings screen's privacy buttons: the consent screen where the publisher offers one,
// else the terms-of-use and privacy-policy pages. Arranged once the SDK is ready. A page that no
// browser opens is named on the notice label.
class PrivacySettingsManager final : public engine::Component {
public:
    engine::Button* btnTermsOfUse = nullptr;
    engine::Button* btnPrivacyPolicy = nullptr;
    engine::Button* btnPrivacySettings = nullptr;
    std::string termsOfUseURL;
    std::string privacyPolicyURL;
    engine::Label* noticeLabel = nullptr;

    void Reflect(engine::FieldVisitor& v) override;

    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

    void OpenBrowser(const std::string& url);

private:
    void OnOpened();
    void OnClosed();
    void Arrange();
    void RemoveHandlers();
    void OnTermsOfUse();
    void OnPrivacyPolicy();
    void OnPrivacySettings();

    Window* _targetWindow = nullptr;
    PublisherSdk* _sdk = nullptr;
    engine::Device* _device = nullptr;
    bool _waitingForSdk = false;
};

}  // namespace wirecity
