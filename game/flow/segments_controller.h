#pragma once
#include <vector>

#include "engine/scene/component.h"
#include "game/flow/events/event.h"
#include "game/flow/stage_config.h"

namespace wirecity {

class SegmentView;

// Builds a stage's segments, makes them current one after another and reports the progress.
class SegmentsController final : public engine::Component {
public:
    static inline Event<const std::vector<SegmentView*>&> SegmentsSpawned{"SegmentsController.SegmentsSpawned"};
    static inline Event<int, StageConfig*, const std::vector<SegmentView*>&> SegmentsForStageCreated{
        "SegmentsController.SegmentsForStageCreated"};
    static inline Event<SegmentView*, int> SegmentStarted{"SegmentsController.SegmentStarted"};
    static inline Event<SegmentView*, int> SegmentFinished{"SegmentsController.SegmentFinished"};
    static inline Event<int, int> SegmentsProgressChanged{"SegmentsController.SegmentsProgressChanged"};
    static inline Event<> AllSegmentsFinished{"SegmentsController.AllSegmentsFinished"};
};

}  // namespace wirecity
