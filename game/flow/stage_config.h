#pragma once
#include <string>
#include <vector>

#include "engine/data/asset.h"
#include "engine/data/field_visitor.h"

namespace wirecity {

// One authored stage: the resource paths of its segment templates, in the order of play.
class StageConfig final : public engine::Asset {
public:
    std::vector<std::string> segmentPaths;

    void Reflect(engine::FieldVisitor& v) override { v("segmentPaths", segmentPaths); }
};

}  // namespace wirecity
