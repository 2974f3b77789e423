#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "game/flow/events/event.h"

namespace wirecity {

class AttachementPoint;
class AttachementPointsConfig;
class CableConfig;
class CableTipView;
class SegmentView;

// Chooses the socket a dragged tip would plug into: the first free socket of the other gender,
// in the segment's tree order, that lies within reach of the drag target.
class AttachementPointsController final : public engine::Component {
public:
    static inline Event<AttachementPoint*> ClosestAttachementPointChanged{
        "AttachementPointsController.ClosestAttachementPointChanged"};

    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnDestroy() override;

    AttachementPoint* currentClosestAttachementPoint() const { return _currentClosestAttachementPoint; }
    const std::vector<AttachementPoint*>& attachementPointsOnStage() const { return _attachementPointsOnStage; }

private:
    void OnSegmentsStarted(SegmentView* segment, int index);
    // A new build replaces the boards and their sockets.
    void OnSegmentsSpawned(const std::vector<SegmentView*>& segments);
    void OnTargetPointChanged(CableTipView* tip, engine::Vec3 target);
    void OnCablePickedUp(CableTipView* tip);
    void OnCableReleased(CableTipView* tip);
    void ClearClosest();
    bool IsWithinReach(const AttachementPoint& point, const engine::Vec3& target) const;

    AttachementPointsConfig* _config = nullptr;
    CableConfig* _cableConfig = nullptr;
    std::vector<AttachementPoint*> _attachementPointsOnStage;
    AttachementPoint* _currentClosestAttachementPoint = nullptr;
};

}  // namespace wirecity
