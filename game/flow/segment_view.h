#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "game/flow/events/event.h"

namespace wirecity {

class ElectroColorConfig;
class ElectroColorConnector;
class ElectroColorTarget;
class SegmentsConfig;

// The root of a built segment: knows its power boxes and connectors, and checks a quiet while
// after every change of power whether all its boxes get their colour.
class SegmentView final : public engine::Component {
public:
    Event<SegmentView*> AllTargetsAchieved;

    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

    const std::vector<ElectroColorTarget*>& GetTargetsInSegment();
    const std::vector<ElectroColorConnector*>& GetConnectorsInSegment() const { return _connectorsInSegment; }
    ElectroColorConfig* GetOutputColor();
    engine::Vec3 GetWorldPosition() const;

    bool checkScheduled() const { return _checkScheduled; }

    // A connector or power box of this segment that is being destroyed.
    void ForgetConnector(const ElectroColorConnector* connector);
    void ForgetTarget(const ElectroColorTarget* target);

private:
    void OnTargetsCheckRequested();
    void CheckTargets();

    SegmentsConfig* _config = nullptr;
    std::vector<ElectroColorConnector*> _connectorsInSegment;
    std::vector<ElectroColorTarget*> _targetsInSegment;
    bool _checkScheduled = false;
    float _checkTimer = 0.0f;
};

}  // namespace wirecity
