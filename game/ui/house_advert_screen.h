#pragma once
#include "engine/scene/component.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class Label;
}  // namespace engine

namespace wirecity {

class LocalPublisherSdk;

// Draws the desktop build's house adverts over the game: the full-screen interstitial and
// rewarded video with their countdown and close button, the banner strip and the rating prompt.
// The rating prompt belongs to the won stage: moving on to the next one answers it "later".
// Without the local services (a test's fake SDK) it shows nothing.
class HouseAdvertScreen final : public engine::Component {
public:
    engine::CanvasGroup* interstitial = nullptr;
    engine::Label* interstitialCountdown = nullptr;
    engine::Button* interstitialClose = nullptr;
    engine::CanvasGroup* rewarded = nullptr;
    engine::Label* rewardedCountdown = nullptr;
    engine::Image* rewardedProgress = nullptr;
    engine::Button* rewardedClose = nullptr;
    engine::CanvasGroup* banner = nullptr;
    engine::CanvasGroup* ratePrompt = nullptr;
    engine::Button* rateButton = nullptr;
    engine::Button* laterButton = nullptr;

    void Reflect(engine::FieldVisitor& v) override;
    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnDestroy() override;
    // Late, so an advert that began in this frame's updates is drawn in this frame.
    void LateUpdate(float dt) override;

private:
    void OnClose();
    void OnRate();
    void OnLater();
    void OnLoadingMenuStarted();

    LocalPublisherSdk* _sdk = nullptr;
};

}  // namespace wirecity
