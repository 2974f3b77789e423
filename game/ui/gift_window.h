#pragma once
#include "engine/scene/component.h"
#include "game/flow/events/event.h"
#include "game/services/rewarded_video_type.h"

#include "engine/ui/button.h"

namespace engine {
class CanvasGroup;
class Label;
}  // namespace engine

namespace wirecity {

class PublisherSdk;
class Window;

// The gift on the stage-end screen: shown while a gift is due and a video could pay it.
class GiftReadyButton final : public engine::Component {
public:
    static inline Event<> OpenGiftRequested{"GiftReadyButton.OpenGiftRequested"};
    static inline Event<RewardedVideoType, bool> GoldGiftLocation{"GiftReadyButton.GoldGiftLocation"};

    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnDestroy() override;

private:
    void OnGiftReady(int amount);
    void OnGiftGone(int amount);
    void OnClick();

    PublisherSdk* _sdk = nullptr;
    engine::CanvasGroup* _group = nullptr;
    engine::Button* _button = nullptr;
};

// Swings the gift's icon between 0.85 and 1.15 of its size, five times in four seconds.
class GiftReadyNotification final : public engine::Component {
public:
    void Update(float dt) override;
};

// The open gift: take it for a video or let it go.
class GiftClaimWindow final : public engine::Component {
public:
    static inline Event<> GiftClaimRequested{"GiftClaimWindow.GiftClaimRequested"};
    static inline Event<> GiftMissRequested{"GiftClaimWindow.GiftMissRequested"};

    engine::Button* claimButton = nullptr;
    engine::Button* missButton = nullptr;

    void Reflect(engine::FieldVisitor& v) override {
        v("claimButton", claimButton);
        v("missButton", missButton);
    }

    void Awake() override;
    void OnDestroy() override;

    void OnGiftClaimPressed();
    void OnGiftMissPressed();

private:
    void OnGiftOpened(int amount);
    void OnGiftGone(int amount);

    Window* _window = nullptr;
};

// The gold of the gift being opened.
class GiftAmountLabel final : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnGiftOpened(int amount);
    engine::Label* _label = nullptr;
};

}  // namespace wirecity
