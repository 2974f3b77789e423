#pragma once
#include "engine/scene/component.h"
#include "game/flow/events/event.h"
#include "game/ui/claim_button.h"

namespace engine {
class Label;
}

namespace wirecity {

class GoldConfig;
class ParcelView;
class Window;

// Claims a completed parcel.
class ParcelClaimButton final : public ClaimButton {
public:
    static inline Event<bool> ClaimCityRequested{"ParcelClaimButton.ClaimCityRequested"};

protected:
    void RaiseClaim(bool multiplied) override { ClaimCityRequested.Raise(multiplied); }
};

// Opens when a parcel is completed and stays open until it is claimed.
class ParcelFinishedWindow final : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnParcelComplete(ParcelView* parcel);
    void OnParcelClaimed(ParcelView* parcel, bool multiplied);

    Window* _window = nullptr;
};

// The gold a parcel's or a city's claim pays, plain or multiplied, as the economy authors it.
class ClaimGoldLabel final : public engine::Component {
public:
    bool forCity = false;
    bool multiplied = false;

    void Reflect(engine::FieldVisitor& v) override {
        v("forCity", forCity);
        v("multiplied", multiplied);
    }

    void Inject(engine::Container& container) override;
    void Awake() override;

private:
    GoldConfig* _gold = nullptr;
};

}  // namespace wirecity
