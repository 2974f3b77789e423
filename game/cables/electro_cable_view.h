#pragma once
#include <vector>

#include "engine/scene/component.h"

namespace wirecity {

class AttachementPoint;

// Switches the cable's own sockets off while one of its tips is dragged, so a cable never plugs
// into itself.
class ElectroCableView final : public engine::Component {
public:
    void Awake() override;

    void ToggleAttachementPoints(bool canAttach);
    const std::vector<AttachementPoint*>& attachablePoints() const { return _attachablePoints; }

private:
    std::vector<AttachementPoint*> _attachablePoints;
};

}  // namespace wirecity
