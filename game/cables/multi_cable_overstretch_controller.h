#pragma once
#include <map>
#include <vector>

#include "engine/scene/component.h"

namespace wirecity {

class CableTipView;
class CableView;

// Above several cables of a board: hears each cable's over-stretch notice. What an
// over-stretched cable does is its tips' own business, so the notice changes nothing here.
class MultiCableOverstretchController final : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;

    const std::vector<CableView*>& cablesViews() const { return _cablesViews; }
    const std::vector<CableTipView*>& TipsOf(CableView* cable) const;

private:
    void OnCableOverstretched(CableView*) {}

    std::vector<CableView*> _cablesViews;
    std::map<CableView*, std::vector<CableTipView*>> _cableTipsInCables;
};

}  // namespace wirecity
