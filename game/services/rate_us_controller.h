#pragma once
#include "engine/scene/component.h"

namespace wirecity {

class PublisherSdk;

// Offers the rating prompt after every fifth won stage.
class RateUsController final : public engine::Component {
public:
    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnDestroy() override;

private:
    void OnStageFinished(int stageId, bool success);

    PublisherSdk* _sdk = nullptr;
};

}  // namespace wirecity
