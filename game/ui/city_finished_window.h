#pragma once
#include "engine/scene/component.h"
#include "game/flow/events/event.h"

namespace engine {
class Button;
}

namespace wirecity {

class PublisherSdk;
class Window;

// Claims a completed city, plainly or for a rewarded video; the video's button takes taps only
// while a video is ready.
class CityClaimButton final : public engine::Component {
public:
    static inline Event<bool> ClaimCityRequested{"CityClaimButton.ClaimCityRequested"};

    bool multiplied = false;

    void Reflect(engine::FieldVisitor& v) override { v("multiplied", multiplied); }

    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

private:
    void OnClick();
    engine::Button* _button = nullptr;
    PublisherSdk* _sdk = nullptr;
};

// Opens when a city is completed and stays open until it is claimed.
class CityFinishedWindow final : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnCityComplete(int cityId);
    void OnCityClaimed(int cityId, bool multiplied);

    Window* _window = nullptr;
};

}  // namespace wirecity
