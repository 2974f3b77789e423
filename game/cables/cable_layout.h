#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace wirecity {

// Authoring aid on a cable's root: when the cable is created, lays its chain of bodies along a
// path instead of where the template put them, keeping the template's spacing and each body's
// turn relative to the chain. The path is a polyline in the root's space, from startPoint
// and to endPoint when those are set; with two points and a sag it hangs between them. A chain
// longer than the path goes on straight past its end.
class CableLayout final : public engine::Component {
public:
    std::vector<engine::Vec3> points;
    engine::Node* startPoint = nullptr;
    engine::Node* endPoint = nullptr;
    float sag = 0.0f;
    engine::Vec3 sagDirection{0.0f, -1.0f, 0.0f};
    // Chooses the sag so that the chain spans exactly from the first point to the last.
    bool fitSag = false;

    void Reflect(engine::FieldVisitor& v) override;

    void Awake() override;

    // The path the chain is laid along, in the root's space, for the chain's node spacings.
    std::vector<engine::Vec3> Path(const std::vector<float>& spacings) const;
    // Rotation whose forward (+z) axis is forward, with up as near world up as it can be.
    static engine::Quat LookRotation(const engine::Vec3& forward);
};

}  // namespace wirecity
