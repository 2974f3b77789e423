/*
 * Turns a board's scene tree into flat lists of beams, sources, joins and cables once, then
 * replays move lists against them on the xz plane. FirstUnsafeMove keeps the plugs and each
 * laser's beam index in locals, so every replay starts from the same board; it asks Powered which
 * beams are on and Crossed whether a cable meets one. SafeOrder repeats that replay for one order
 * after another. The lists hold raw pointers and the sockets' positions are read during the
 * replay, so the nodes must outlive this object.
 */
#include "game/levels/laser_safety.h"

#include <algorithm>
#include <unordered_map>

#include "engine/physics/collider.h"
#include "engine/scene/node.h"
#include "game/cables/attachement_point.h"
#include "game/cables/cable_tip_auto_attach_on_start.h"
#include "game/cables/cable_tip_view.h"
#include "game/cables/cable_view.h"
#include "game/colors/electro_color_connector.h"
#include "game/colors/electro_color_hard_connector.h"
#include "game/colors/electro_color_source.h"
#include "game/obstacles/laser_beam.h"
#include "game/obstacles/laser_obstacle.h"
#include "game/obstacles/powered_obstacle_connector.h"

namespace wirecity {

namespace {
// Added to half a beam's width, so that cables can be tested as lines without thickness.
constexpr float kCableRadius = 0.09f;
// Seven moves have 5040 orders, each a full replay; eight would have 40320.
constexpr size_t kMaxOrderedMoves = 7;

engine::Vec2 Flat(const engine::Vec3& v) { return {v.x, v.z}; }

float DistanceToSegment(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b) {
    const engine::Vec2 ab = b - a;
    const float length2 = glm::dot(ab, ab);
    // Two equal ends would divide by zero, so the distance is then taken to a.
    const float t = length2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + t * ab));
}

float Cross(engine::Vec2 a, engine::Vec2 b) { return a.x * b.y - a.y * b.x; }

// The least distance between two segments on the board.
float SegmentDistance(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, engine::Vec2 d) {
    // Segments that cross may have ends far from each other: for (0,0)-(2,0) and (1,-1)-(1,1) the
    // products are -2, 2, 2 and -2, so the result is 0 though each end is 1 away. Without a
    // crossing, the least distance is found at one of the four ends.
    const float d1 = Cross(b - a, c - a), d2 = Cross(b - a, d - a);
    const float d3 = Cross(d - c, a - c), d4 = Cross(d - c, b - c);
    if (((d1 > 0.0f) != (d2 > 0.0f)) && ((d3 > 0.0f) != (d4 > 0.0f))) return 0.0f;
    return std::min({DistanceToSegment(a, c, d), DistanceToSegment(b, c, d), DistanceToSegment(c, a, b),
                     DistanceToSegment(d, a, b)});
}

// Looks at both sides of a plug, since either may hold the point; null means that it is free.
AttachementPoint* PartnerOf(const std::vector<std::pair<AttachementPoint*, AttachementPoint*>>& plugs,
                            const AttachementPoint* point) {
    for (const auto& [a, b] : plugs) {
        if (a == point) return b;
        if (b == point) return a;
    }
    return nullptr;
}
}  // namespace

LaserSafety::LaserSafety(engine::Node& root) {
    for (LaserObstacle* obstacle : root.GetComponentsInChildren<LaserObstacle>(true)) {
        Laser laser;
        laser.obstacle = obstacle;
        for (LaserBeam* beam : obstacle->node().GetComponentsInChildren<LaserBeam>(true)) {
            const engine::Node& node = beam->node();
            const engine::Vec3 forward = glm::normalize(node.rotation() * engine::Vec3(0.0f, 0.0f, 1.0f));
            auto* box = node.GetComponent<engine::BoxCollider>();
            // Without a box the half width comes to 0.1 / 2 + 0.09 = 0.14.
            const float width = box ? box->size.x : 0.1f;
            laser.beams.push_back({Flat(node.position()), Flat(node.position() + forward * beam->sizeOn),
                                   width * 0.5f + kCableRadius});
        }
        auto* power = obstacle->node().GetComponentInChildren<PoweredObstacleConnector>(true);
        ElectroColorConnector* connector = power ? power->baseConnector() : nullptr;
        if (obstacle->GetComponent<LaserObstacleBlocker>()) laser.blocker = connector;
        if (obstacle->GetComponent<LaserObstacleSwitcher>()) laser.switcher = connector;
        _beamCount += laser.beams.size();
        // Dropping lasers without beams keeps the modulo and the beam lookup in the replay valid.
        if (!laser.beams.empty()) _lasers.push_back(std::move(laser));
    }
    for (ElectroColorSource* source : root.GetComponentsInChildren<ElectroColorSource>(true)) {
        if (source->baseConnector()) _sources.push_back(source->baseConnector());
    }
    for (ElectroColorHardConnector* hard : root.GetComponentsInChildren<ElectroColorHardConnector>(true)) {
        const auto& joined = hard->connectorsToHardConnect();
        // Links to the first connector are enough, as Powered follows them from one to the next.
        for (size_t i = 1; i < joined.size(); ++i) _hardJoins.push_back({joined[0], joined[i]});
    }
    for (CableView* cable : root.GetComponentsInChildren<CableView>(true)) {
        if (cable->tips().size() == 2) _cables.push_back({cable->tips().front(), cable->tips().back()});
    }
    for (CableTipView* tip : root.GetComponentsInChildren<CableTipView>(true)) {
        auto* autoAttach = tip->GetComponent<CableTipAutoAttachOnStart>();
        if (autoAttach && autoAttach->targetPoint && tip->attachementPoint) {
            _initial.push_back({tip->attachementPoint, autoAttach->targetPoint});
        }
    }
}

// Searches outwards from the connector over hard joins and plugs until it meets a source, whatever
// the source's colour. The links are built anew at each call because the plugs change with the
// moves.
bool LaserSafety::Powered(const Plugs& plugs, const ElectroColorConnector* connector) const {
    if (!connector) return false;
    std::unordered_map<const ElectroColorConnector*, std::vector<const ElectroColorConnector*>> links;
    auto link = [&](const ElectroColorConnector* a, const ElectroColorConnector* b) {
        if (!a || !b) return;
        links[a].push_back(b);
        links[b].push_back(a);
    };
    for (const auto& [a, b] : _hardJoins) link(a, b);
    for (const auto& [a, b] : plugs) link(a->assosiatedConnector, b->assosiatedConnector);
    std::vector<const ElectroColorConnector*> open{connector}, seen{connector};
    while (!open.empty()) {
        const ElectroColorConnector* at = open.back();
        open.pop_back();
        if (std::find(_sources.begin(), _sources.end(), at) != _sources.end()) return true;
        for (const ElectroColorConnector* next : links[at]) {
            // Links run both ways, so without this check the search would go back and forth
            // forever when no source is joined.
            if (std::find(seen.begin(), seen.end(), next) != seen.end()) continue;
            seen.push_back(next);
            open.push_back(next);
        }
    }
    return false;
}

bool LaserSafety::Crossed(const Plugs& plugs, const std::vector<int>& current, const CableTipView* only) const {
    for (const auto& [start, end] : _cables) {
        if (only && start != only && end != only) continue;
        AttachementPoint* a = PartnerOf(plugs, start->attachementPoint);
        AttachementPoint* b = PartnerOf(plugs, end->attachementPoint);
        if (!a || !b) continue;
        const engine::Vec2 p = Flat(a->GetConnectPosition()), q = Flat(b->GetConnectPosition());
        for (size_t l = 0; l < _lasers.size(); ++l) {
            if (current[l] < 0) continue;
            const Beam& beam = _lasers[l].beams[size_t(current[l])];
            if (SegmentDistance(p, q, beam.from, beam.to) < beam.halfWidth) return true;
        }
    }
    return false;
}

std::optional<size_t> LaserSafety::FirstUnsafeMove(const std::vector<SolutionMove>& moves) const {
    if (_lasers.empty()) return std::nullopt;
    Plugs plugs = _initial;
    std::vector<int> index(_lasers.size(), 0);
    std::vector<int> current(_lasers.size(), 0);  // the active beam, -1 for none
    // The index moves on even while a blocker keeps the beam dark, so the laser comes back further
    // along. With three beams and a powered switcher it goes 0, 1, 2, 0, and the call before the
    // first move already takes it to 1.
    auto recalculate = [&] {
        for (size_t l = 0; l < _lasers.size(); ++l) {
            const Laser& laser = _lasers[l];
            if (laser.switcher && Powered(plugs, laser.switcher)) index[l] = (index[l] + 1) % int(laser.beams.size());
            current[l] = laser.blocker && Powered(plugs, laser.blocker) ? -1 : index[l];
        }
    };
    recalculate();  // the tips plugged at the start
    for (size_t m = 0; m < moves.size(); ++m) {
        const SolutionMove& move = moves[m];
        if (!move.tip || !move.socket) continue;
        // Frees both ends first, so that PartnerOf cannot find a plug the tip or the socket has
        // already left.
        std::erase_if(plugs, [&](const auto& plug) {
            return plug.first == move.tip->attachementPoint || plug.second == move.tip->attachementPoint ||
                   plug.first == move.socket || plug.second == move.socket;
        });
        plugs.push_back({move.tip->attachementPoint, move.socket});
        // Tested against the beams as they were before this plug: a cable that would power the
        // blocker of the beam it crosses is still refused.
        if (Crossed(plugs, current, move.tip)) return m;  // blinking, it cannot plug in
        recalculate();
        // After the last move the board is done within a second, before any cut.
        if (m + 1 < moves.size() && Crossed(plugs, current, nullptr)) return m;
    }
    return std::nullopt;
}

std::optional<std::vector<SolutionMove>> LaserSafety::SafeOrder(std::vector<SolutionMove> moves) const {
    if (!FirstUnsafeMove(moves)) return moves;
    if (moves.size() > kMaxOrderedMoves) return std::nullopt;
    std::vector<size_t> order(moves.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Starts from the sorted order, already tried above, so each other order comes once. Indices
    // are permuted because moves have no order of their own.
    while (std::next_permutation(order.begin(), order.end())) {
        std::vector<SolutionMove> tried;
        for (size_t i : order) tried.push_back(moves[i]);
        if (!FirstUnsafeMove(tried)) return tried;
    }
    return std::nullopt;
}

}  // namespace wirecity
