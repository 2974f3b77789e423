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
