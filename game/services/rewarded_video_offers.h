#pragma once
#include "engine/scene/component.h"
#include "game/flow/events/event.h"
#include "game/services/rewarded_video_type.h"

namespace engine {
class Button;
class CanvasGroup;
class Node;
}  // namespace engine

namespace wirecity {

class PublisherSdk;
class Window;

// A button that offers a rewarded video: pressable each time its window opens only when one is
// ready then. What a click asks for is the button's own business.
class RewardedVideoButton final : public engine::Component {
public:
    static inline Event<RewardedVideoType, bool> RewardedLocation{"RewardedVideoButton.RewardedLocation"};

    RewardedVideoType adType = RewardedVideoType::None;

    void Reflect(engine::FieldVisitor& v) override { v("adType", adType); }
    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnDestroy() override;

private:
    void OnWindowOpened();

    engine::Button* _button = nullptr;
    Window* _parentWindow = nullptr;
    PublisherSdk* _sdk = nullptr;
};

// Controls that offer a rewarded video: shown and live each time their window opens only when
// the SDK last said a video is ready.
class RewardedVideoCanvasGroup final : public engine::Component {
public:
    static inline Event<RewardedVideoType, bool> RewardedLocation{"RewardedVideoCanvasGroup.RewardedLocation"};

    RewardedVideoType adType = RewardedVideoType::None;

    void Reflect(engine::FieldVisitor& v) override { v("adType", adType); }
    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnDestroy() override;

private:
    void OnWindowOpened();
    void OnAvailabilityChanged(bool ready) { _rewardedIsReady = ready; }

    engine::CanvasGroup* _canvasGroup = nullptr;
    Window* _parentWindow = nullptr;
    PublisherSdk* _sdk = nullptr;
    bool _rewardedIsReady = false;
};

// Pulses its node between 1 and 1.05 times its size, to draw the eye to an offer.
class RewardedButtonAnimation final : public engine::Component {
public:
    void Awake() override;
    void Update(float dt) override;

private:
    engine::Node* _transformCached = nullptr;
    static constexpr float _maxScale = 0.05f;
    static constexpr float _animationSpeed = 3.0f;
};

}  // namespace wirecity
