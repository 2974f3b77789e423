#pragma once
#include "engine/scene/component.h"

namespace wirecity {

class PublisherSdk;

// Shows the rewarded video that the multiply offer and the gift ask for, and approves their
// reward when it was watched to the end. One call site per reward, for the advert flow to take over.
class RewardedVideoRequests final : public engine::Component {
public:
    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnDestroy() override;

private:
    void OnMultiplyGoldForAdRequested(int amount);
    void OnGiftOfGoldForAdRequested(int amount);

    PublisherSdk* _sdk = nullptr;
};

}  // namespace wirecity
