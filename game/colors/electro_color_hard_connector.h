#pragma once
#include <vector>

#include "engine/scene/component.h"

namespace wirecity {

class ElectroColorConnector;

// Joins every connector below it for good, so power passes from one end of an object to the other.
class ElectroColorHardConnector final : public engine::Component {
public:
    void Awake() override;
    void Start() override;

    const std::vector<ElectroColorConnector*>& connectorsToHardConnect() const { return _connectorsToHardConnect; }

private:
    std::vector<ElectroColorConnector*> _connectorsToHardConnect;
};

}  // namespace wirecity
