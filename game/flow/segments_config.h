/*
 * Gathers the settings that the segment code reads, with defaults, and offers each to a field
 * visitor by name.
 */
#pragma once
#include "engine/core/math.h"
#include "engine/data/asset.h"
#include "engine/data/field_visitor.h"
#include "game/flow/stage_config.h"

namespace wirecity {

// How stages load and how their segments are laid out and timed.
class SegmentsConfig final : public engine::Asset {
public:
    float loadingTime = 0.2f;
    StageConfig* randomStageConfig = nullptr;
    int randomMinStage = 10;
    // When empty, segments are built without walls.
    engine::TemplateRef segmentWallsPrefab;
    engine::Vec3 segmentsSpawnPosition{0.0f};
    // The step from one segment to the next; the row is centred on segmentsSpawnPosition.
    engine::Vec3 segmentsDisplacement{0.0f};
    float segmentCheckDelay = 1.0f;
    float segmentMoveNextDelay = 1.5f;
    // Seconds from a segment's start until the others are hidden; at 0 or less they are never
    // hidden.
    float segmentsHideDelay = 2.0f;

    // A field left out here never reaches a visitor and keeps its default.
    void Reflect(engine::FieldVisitor& v) override {
        v("loadingTime", loadingTime);
        v("randomStageConfig", randomStageConfig);
        v("randomMinStage", randomMinStage);
        v("segmentWallsPrefab", segmentWallsPrefab);
        v("segmentsSpawnPosition", segmentsSpawnPosition);
        v("segmentsDisplacement", segmentsDisplacement);
        v("segmentCheckDelay", segmentCheckDelay);
        v("segmentMoveNextDelay", segmentMoveNextDelay);
        v("segmentsHideDelay", segmentsHideDelay);
    }
};

}  // namespace wirecity
