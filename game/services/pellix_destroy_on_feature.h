#pragma once
#include <string>

#include "engine/scene/component.h"

namespace wirecity {

class PellixRemoteConfig;

// Removes its node when it starts if the feature is on.
class PellixDestroyOnFeatureEnabled final : public engine::Component {
public:
    std::string featureId;

    void Reflect(engine::FieldVisitor& v) override { v("featureId", featureId); }
    void Inject(engine::Container& container) override;
    void Start() override;

private:
    PellixRemoteConfig* _remoteConfig = nullptr;
};

// Removes its node when it starts if the feature is off or unknown.
class PellixDestroyOnFeatureDisabled final : public engine::Component {
public:
    std::string featureId;

    void Reflect(engine::FieldVisitor& v) override { v("featureId", featureId); }
    void Inject(engine::Container& container) override;
    void Start() override;

private:
    PellixRemoteConfig* _remoteConfig = nullptr;
};

}  // namespace wirecity
