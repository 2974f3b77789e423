#pragma once
#include "engine/scene/component.h"
#include "game/flow/events/event.h"
#include "game/ui/claim_button.h"

namespace wirecity {

class Window;

// Claims a completed city.
class CityClaimButton final : public ClaimButton {
public:
    static inline Event<bool> ClaimCityRequested{"CityClaimButton.ClaimCityRequested"};

protected:
    void RaiseClaim(bool multiplied) override { ClaimCityRequested.Raise(multiplied); }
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
