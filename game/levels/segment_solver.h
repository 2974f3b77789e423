#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/levels/segment_solution.h"

namespace engine {
class Node;
}

namespace wirecity {

class AttachementPoint;
class CableConfig;
class CableTipView;
class ElectroColorConfig;
class ElectroColorsConfig;
class ElectroColorSource;

// What the solver found on one board.
struct SegmentSolveReport {
    int cables = 0;
    int tips = 0;
    int sockets = 0;           // points that are not on a cable tip
    int sources = 0;
    int switchingSources = 0;
    int boxes = 0;
    std::vector<std::string> colors;  // the colours the sources can give and the boxes expect

    // A way of plugging has each cable in with both tips or left alone, and counts a cable with
    // alike tips once whichever way round it goes.
    uint64_t assignments = 0;  // complete ways of plugging the search reached
    uint64_t phases = 1;       // combinations of the switching sources' colours
    uint64_t evaluations = 0;  // assignments whose colours were computed, times their phases
    int solutions = 0;         // ways for which some phase gives every box its colour
    bool searchStopped = false;  // the search met SegmentSolver::kMaxAssignments before its end
    bool solvedAtStart = false;
    int shortestMoves = -1;    // moves of the shortest solution, -1 without one

    // Lasers, on the model of LaserSafety: the beams of the board, the first move of the recorded
    // solution that leaves a cable across an active beam, and whether the shortest solution has an
    // order that keeps every cable out of them (its moves are then in that order).
    int laserBeams = 0;
    std::optional<size_t> recordedUnsafeMove;
    bool shortestSafe = true;

    // The shortest solution, the slackest of those, as moves from the board as authored: each tip
    // into its point, in an order in which every point is free when its tip comes.
    std::vector<SolutionMove> moves;
};

// Finds every way of plugging a board's tips so that each power box gets its colour. A tip may
// stay free or go to any free point of the other gender that is not on its own cable; a cable
// spans at most its stretch limit, and a run of cables plugged into each other at most the sum
// of theirs, between the fixed points at its ends, wherever moving sockets are on their slides.
// Colours follow the game's rule: every source reaches its whole joined network, and each box
// takes the colour the game's own rule gives for the colours reaching it. A switching source
// holds the colour it has when something is plugged into it, so any of its colours counts.
class SegmentSolver {
public:
    // A board that needs more is too large to prove, and to play.
    static constexpr uint64_t kMaxAssignments = 20'000'000;

    SegmentSolver(const CableConfig& cables, const ElectroColorsConfig& colors) : _cables(cables), _colors(colors) {}

    // Reads the board below root, which has woken as in the game; changes nothing.
    SegmentSolveReport Solve(engine::Node& root) const;

private:
    const CableConfig& _cables;
    const ElectroColorsConfig& _colors;
};

}  // namespace wirecity
