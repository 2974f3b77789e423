#pragma once
#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "game/flow/segments_config.h"
#include "game/flow/stages_set.h"
#include "game/services/pellix_remote_config.h"

namespace wirecity {


// Registers the segment settings and the stage list of the set the player gets: the override,
// else the first set whose remote switch is on, else the control set.
class StagesInstaller final : public engine::Installer {
public:
    PellixRemoteConfig* remoteConfig = nullptr;
    std::string overrideRemoteConfigFunnelId;
    SegmentsConfig* segmentsConfig = nullptr;
    std::vector<StagesSet*> stagesSets;

    void Reflect(engine::FieldVisitor& v) override {
        v("remoteConfig", remoteConfig);
        v("overrideRemoteConfigFunnelId", overrideRemoteConfigFunnelId);
        v("segmentsConfig", segmentsConfig);
        v("stagesSets", stagesSets);
    }
    void InstallBindings(engine::Container& container) override;

private:
    const StagesSet* ChooseSet() const;

    StageList _chosen;
};

}  // namespace wirecity
