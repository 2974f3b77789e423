#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/asset.h"
#include "engine/data/field_visitor.h"
#include "engine/scene/scene.h"

namespace wirecity {

// One remote switch: its id is also its remote key.
struct PellixConfigurableFeature {
    std::string featureId;
    bool featureState = false;

    PellixConfigurableFeature() = default;
    PellixConfigurableFeature(std::string id, bool state) : featureId(std::move(id)), featureState(state) {}

    void Reflect(engine::FieldVisitor& v) {
        v("featureId", featureId);
        v("featureState", featureState);
    }
};

// The remote feature switches. Authored states are the defaults; start-up overwrites them in
// memory only, so every run begins from the authored states.
class PellixRemoteConfig final : public engine::Asset {
public:
    std::vector<PellixConfigurableFeature> configurableFeatures;

    void Reflect(engine::FieldVisitor& v) override { v("configurableFeatures", configurableFeatures); }

    // The state of the first feature with this id; false when there is none.
    bool IsFeatureEnabled(std::string_view featureId) const;
    // Sets every feature with this id, duplicates included.
    void SetFeatureState(std::string_view featureId, bool value);
};

// Registers the remote feature switches for the scene's components.
class PellixRemoteConfigInstaller final : public engine::Installer {
public:
    PellixRemoteConfig* remoteConfig = nullptr;

    void Reflect(engine::FieldVisitor& v) override { v("remoteConfig", remoteConfig); }
    void InstallBindings(engine::Container& container) override;
};

}  // namespace wirecity
