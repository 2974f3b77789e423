#pragma once
#include <cstddef>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "game/levels/segment_solution.h"

namespace engine {
class Node;
}

namespace wirecity {

class AttachementPoint;
class ElectroColorConnector;
class LaserObstacle;

// A model of a board's lasers for a sequence of moves. Each plugged cable lies straight between
// its two sockets; power reaches every connector joined to a source; a powered blocker turns its
// laser's beam off, and a powered switcher moves its laser on by one beam at every recalculation,
// one per move. A move is unsafe when its cable would lie across an active beam as it plugs in
// (its tips refuse to plug) or when, after it, a plugged cable lies across one while moves remain
// (it is cut before the board is done). Where a cable rests with a free tip is left to physics,
// and to autoplay to prove.
class LaserSafety {
public:
    explicit LaserSafety(engine::Node& root);

    size_t beamCount() const { return _beamCount; }
    // The index of the first unsafe move, or none when the moves keep every cable safe.
    std::optional<size_t> FirstUnsafeMove(const std::vector<SolutionMove>& moves) const;
    // The moves in an order that keeps every cable safe, trying every order of up to 7 moves.
    std::optional<std::vector<SolutionMove>> SafeOrder(std::vector<SolutionMove> moves) const;

private:
    struct Beam {
        engine::Vec2 from{0.0f};
        engine::Vec2 to{0.0f};
        float halfWidth = 0.0f;
    };
    struct Laser {
        LaserObstacle* obstacle = nullptr;
        std::vector<Beam> beams;
        ElectroColorConnector* blocker = nullptr;   // the connector of its blocker, if any
        ElectroColorConnector* switcher = nullptr;  // the connector of its switcher, if any
    };
    using Plugs = std::vector<std::pair<AttachementPoint*, AttachementPoint*>>;

    bool Powered(const Plugs& plugs, const ElectroColorConnector* connector) const;
    // Whether any cable whose both tips are plugged, or the one of tip, lies across an active beam.
    bool Crossed(const Plugs& plugs, const std::vector<int>& current, const CableTipView* only) const;

    std::vector<Laser> _lasers;
    std::vector<ElectroColorConnector*> _sources;
    std::vector<std::pair<ElectroColorConnector*, ElectroColorConnector*>> _hardJoins;
    std::vector<std::pair<CableTipView*, CableTipView*>> _cables;  // both tips of each cable
    Plugs _initial;
    size_t _beamCount = 0;
};

}  // namespace wirecity
