#pragma once
#include <cstdint>
#include <vector>

#include "engine/data/enum_info.h"
#include "engine/scene/component.h"

namespace wirecity {

class AttachementPoint;
class CableTipView;
class ElectroColorConfig;
class ElectroColorSource;
class PoweredObstacleMoving;

// How the finger lets go of a tip over its socket.
ENGINE_ENUM(SolutionRelease,
    Lift = 0,  // lifts the finger
    Rest = 1,  // rests it until the tip is let go by itself
)

// One move of a recorded solution: this tip into that socket.
struct SolutionMove {
    CableTipView* tip = nullptr;
    AttachementPoint* socket = nullptr;
    SolutionRelease release = SolutionRelease::Lift;
    // When set, the finger waits over the socket until this switching source has just turned
    // to waitForColor.
    ElectroColorSource* waitForSource = nullptr;
    ElectroColorConfig* waitForColor = nullptr;
    // When set, the tip is taken out of this slider's power only when the slider, coasting to a
    // stop, comes to rest with its moving node stopAt along its travel: it carries a socket there.
    PoweredObstacleMoving* stopSlider = nullptr;
    float stopAt = 0.0f;

    void Reflect(engine::FieldVisitor& v);
};

// On a segment's root: the moves that solve the board, in order, so the game can prove each
// board it offers can be won and play it by itself.
class SegmentSolution final : public engine::Component {
public:
    std::vector<SolutionMove> moves;

    void Reflect(engine::FieldVisitor& v) override { v("moves", moves); }
};

}  // namespace wirecity
