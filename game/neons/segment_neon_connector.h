#pragma once
#include <vector>

#include "engine/scene/component.h"

namespace wirecity {

class ElectroColorTarget;
class SegmentTargetToNeonCable;
class SegmentView;

// The bundle of short neon cables beside a segment: one goes to each power box that takes one.
class SegmentNeonConnector final : public engine::Component {
public:
    // Puts every short cable back, then gives each box in order the free cable whose base tip is
    // nearest to it (the earlier cable on a tie). Boxes beyond the free cables go without.
    void AttachCablesToTargetsInSegment(SegmentView* segment);
    void LitUpAllCables();

    const std::vector<SegmentTargetToNeonCable*>& cables() const { return _cables; }

private:
    std::vector<SegmentTargetToNeonCable*> _cables;
    std::vector<ElectroColorTarget*> _attachableTargets;
};

}  // namespace wirecity
