#pragma once
#include <vector>

#include "engine/scene/component.h"
#include "game/flow/events/event.h"

namespace engine {
class Node;
}

namespace wirecity {

class SegmentView;

// Something in a segment that can be put back as authored.
class IResetable {
public:
    virtual ~IResetable() = default;
    virtual void ResetObject() = 0;
};

// Puts the current segment back as authored, on the player's reset or after a lost stage.
class ResetingController final : public engine::Component {
public:
    // true when the player chose the reset, false on the way back from a lost stage.
    static inline Event<bool> SegmentRestarted{"ResetingController.SegmentRestarted"};

    void Awake() override;
    void OnDestroy() override;

    // Takes every active resettable component below the segment's root, depth first.
    void CollectResetables(engine::Node& segmentRoot);
    size_t resetableCount() const { return _resetableObjectsOnSegment.size(); }

private:
    void OnSegmentStarted(SegmentView* segment, int segmentIndex);
    void OnSegmentResetRequested();
    void OnSegmentResetAfterFailRequested();
    void Reset(bool sendEvent);

    std::vector<IResetable*> _resetableObjectsOnSegment;
};

}  // namespace wirecity
