#pragma once
#include "engine/scene/component.h"

namespace wirecity {

// The frame that marks a segment's bounds while authoring; it removes itself in play.
class SegmentDebugFrameView final : public engine::Component {
public:
    void Start() override;
};

}  // namespace wirecity
