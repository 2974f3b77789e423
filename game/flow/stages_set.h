#pragma once
#include <string>
#include <vector>

#include "engine/data/asset.h"
#include "engine/data/field_visitor.h"
#include "game/flow/stage_config.h"

namespace wirecity {

// One authored run of stages; the remote switch with the same id picks it.
class StagesSet final : public engine::Asset {
public:
    std::string setId = "Control";
    std::vector<StageConfig*> stages;

    void Reflect(engine::FieldVisitor& v) override {
        v("setId", setId);
        v("stages", stages);
    }
};

// The stage list the scene plays, as the installer registers it.
struct StageList {
    std::vector<StageConfig*> stages;
};

}  // namespace wirecity
