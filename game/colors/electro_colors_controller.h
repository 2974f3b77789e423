#pragma once
#include <vector>

#include "engine/scene/component.h"
#include "game/flow/events/event.h"

namespace wirecity {

class ElectroColorConnector;
class ElectroColorsConfig;
class SegmentView;

// Recomputes the colours of the current segment once at the end of any frame in which a join
// or a source changed.
class ElectroColorsController final : public engine::Component {
public:
    static inline Event<> RequestElectroColorsCalculation{"ElectroColorsController.RequestElectroColorsCalculation"};
    static inline Event<> RequestTargetsCheck{"ElectroColorsController.RequestTargetsCheck"};

    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnDestroy() override;
    void OnEndOfFrame() override;

    bool recalculationPending() const { return _recalculationPending; }

private:
    void OnSegmentStarted(SegmentView* segment, int index);
    void OnSegmentsSpawned(const std::vector<SegmentView*>& segments);
    void RefreshElectroColors();
    void Recalculate();

    // The current segment's own list, which drops connectors as they are destroyed.
    const std::vector<ElectroColorConnector*>* _colorConnectorsOnStage = nullptr;
    ElectroColorsConfig* _config = nullptr;
    bool _recalculationPending = false;
};

}  // namespace wirecity
