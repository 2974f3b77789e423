/*
 * Re-lays a cable's chain of bodies along a path, once, in Awake. It measures the distances
 * between neighbouring bodies, asks Path for a route in the root's space, walks that route to
 * place one node per distance, and writes the poses back in world space. When the sag is to be
 * fitted, Path runs the same walk inside a bisection to find how deep the curve must hang.
 */
#include "game/cables/cable_layout.h"

#include <cmath>

#include "engine/physics/rigid_body.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(CableLayout);

void CableLayout::Reflect(engine::FieldVisitor& v) {
    v("points", points);
    v("startPoint", startPoint);
    v("endPoint", endPoint);
    v("sag", sag);
    v("sagDirection", sagDirection);
    v("fitSag", fitSag);
}

namespace {

constexpr int kCurvePieces = 48;

// A parabola added to the straight line from a to b: 4u(1 - u) is 0 at both ends and 1 at u = 0.5,
// so the middle hangs by exactly sag when direction has unit length.
std::vector<engine::Vec3> HangingCurve(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& direction,
                                       float sag) {
    std::vector<engine::Vec3> curve;
    for (int i = 0; i <= kCurvePieces; ++i) {
        const float u = float(i) / float(kCurvePieces);
        curve.push_back(a + (b - a) * u + direction * (sag * 4.0f * u * (1.0f - u)));
    }
    return curve;
}

float LengthOf(const std::vector<engine::Vec3>& path) {
    float length = 0.0f;
    for (size_t i = 1; i < path.size(); ++i) length += glm::length(path[i] - path[i - 1]);
    return length;
}

// The point at arc length s along path; past the end, straight on along the last piece.
engine::Vec3 PointAt(const std::vector<engine::Vec3>& path, float s) {
    if (path.size() == 1) return path[0];
    for (size_t i = 1; i < path.size(); ++i) {
        const engine::Vec3 piece = path[i] - path[i - 1];
        const float length = glm::length(piece);
        // The last piece takes whatever is left of s, so a ratio above 1 extends it: 3 left on a
        // piece of length 2 gives a point 1.5 pieces along.
        if (s <= length || i + 1 == path.size()) {
            return length > 1e-6f ? path[i - 1] + piece * (s / length) : path[i - 1];
        }
        s -= length;
    }
    return path.back();
}

// Walks along path from arc length s until the point is `spacing` away from `from`, so that
// consecutive nodes keep the chain's own spacing even across corners; past the path's end the
// walk goes on straight along its last piece. Returns the point and leaves s where it is.
engine::Vec3 NextAlong(const std::vector<engine::Vec3>& path, float& s, const engine::Vec3& from, float spacing) {
    constexpr float kStep = 0.005f;
    engine::Vec3 point = PointAt(path, s);
    float previous = s;
    // The cap ends the walk when the spacing can't be reached, as on a one-point path, where the
    // point never moves.
    for (int i = 0; i < 100000 && glm::length(point - from) < spacing; ++i) {
        previous = s;
        s += kStep;
        point = PointAt(path, s);
    }
    // Halve the last step until the distance matches.
    float low = previous, high = s;
    for (int i = 0; i < 20; ++i) {
        const float mid = 0.5f * (low + high);
        if (glm::length(PointAt(path, mid) - from) < spacing) low = mid;
        else high = mid;
    }
    // Once the walk has reached the spacing, high is the end of the bracket that is not too close,
    // so consecutive nodes don't end up nearer than asked.
    s = high;
    return PointAt(path, s);
}

std::vector<engine::Vec3> LayChain(const std::vector<engine::Vec3>& path, const std::vector<float>& spacings,
                                   float* endOfChain = nullptr) {
    std::vector<engine::Vec3> laid{PointAt(path, 0.0f)};
    float s = 0.0f;
    // s carries over from node to node, so the walk only goes forward; n spacings give n + 1
    // nodes.
    for (float spacing : spacings) laid.push_back(NextAlong(path, s, laid.back(), spacing));
    if (endOfChain) *endOfChain = s;
    return laid;
}

float EndOfChain(const std::vector<engine::Vec3>& path, const std::vector<float>& spacings) {
    float end = 0.0f;
    LayChain(path, spacings, &end);
    return end;
}

engine::Vec3 ChordOf(const std::vector<engine::Vec3>& positions, size_t i) {
    const size_t n = positions.size();
    // The last node has no next one and uses the piece before it, so at least two positions are
    // needed; Awake returns early for shorter chains.
    const engine::Vec3 d = i + 1 < n ? positions[i + 1] - positions[i] : positions[i] - positions[i - 1];
    const float length = glm::length(d);
    return length > 1e-6f ? d / length : engine::Vec3(0.0f, 0.0f, 1.0f);
}

}  // namespace

engine::Quat CableLayout::LookRotation(const engine::Vec3& forward) {
    const engine::Vec3 z = glm::normalize(forward);
    engine::Vec3 up(0.0f, 1.0f, 0.0f);
    // Within about 2.6 degrees of vertical, the cross product with world up nears zero and can't
    // be normalised reliably, so world z takes its place.
    if (std::abs(glm::dot(z, up)) > 0.999f) up = engine::Vec3(0.0f, 0.0f, 1.0f);
    const engine::Vec3 x = glm::normalize(glm::cross(up, z));
    const engine::Vec3 y = glm::cross(z, x);
    return glm::quat_cast(glm::mat3(x, y, z));
}

std::vector<engine::Vec3> CableLayout::Path(const std::vector<float>& spacings) const {
    std::vector<engine::Vec3> path = points;
    const engine::Node& root = node();
    if (startPoint) {
        const engine::Vec3 p = root.InverseTransformPoint(startPoint->position());
        if (path.empty()) path.push_back(p);
        else path.front() = p;
    }
    if (endPoint) {
        const engine::Vec3 p = root.InverseTransformPoint(endPoint->position());
        // An endPoint joins a path of one point as its second rather than replacing the start.
        if (path.size() < 2) path.push_back(p);
        else path.back() = p;
    }
    if (path.size() != 2) return path;
    float hang = sag;
    if (fitSag) {
        // The deeper the sag, the farther along the curve the chain ends; halve the interval
        // until its last node lands on the curve's end.
        float chainLength = 0.0f;
        for (float d : spacings) chainLength += d;
        float low = 0.0f, high = chainLength;
        for (int i = 0; i < 30; ++i) {
            const float mid = 0.5f * (low + high);
            const std::vector<engine::Vec3> curve = HangingCurve(path[0], path[1], sagDirection, mid);
            // Ending past the curve means the curve is too short for the chain, so the sag must
            // grow. A chain shorter than the straight line never raises low, which stays 0 and
            // gives the straight path.
            if (EndOfChain(curve, spacings) > LengthOf(curve)) low = mid;
            else high = mid;
        }
        hang = low;
    }
    if (hang == 0.0f) return path;
    return HangingCurve(path[0], path[1], sagDirection, hang);
}

void CableLayout::Awake() {
    if (points.empty() && !startPoint && !endPoint) return;
    std::vector<engine::Node*> chain;
    for (engine::RigidBody* body : node().GetComponentsInChildren<engine::RigidBody>(true)) chain.push_back(&body->node());
    if (chain.size() < 2) return;

    engine::Node& root = node();
    // Every pose is read before the first one is written, so moving a body can't disturb what is
    // measured for the others.
    std::vector<engine::Vec3> authored;
    std::vector<engine::Quat> authoredRotations;
    const engine::Quat toRoot = glm::inverse(root.rotation());
    for (engine::Node* n : chain) {
        authored.push_back(root.InverseTransformPoint(n->position()));
        authoredRotations.push_back(toRoot * n->rotation());
    }
    std::vector<float> spacings;
    for (size_t i = 1; i < chain.size(); ++i) spacings.push_back(glm::length(authored[i] - authored[i - 1]));
    const std::vector<engine::Vec3> path = Path(spacings);
    if (path.empty()) return;
    const std::vector<engine::Vec3> laid = LayChain(path, spacings);
    for (size_t i = 0; i < chain.size(); ++i) {
        // Each body keeps its turn relative to the chain's direction at it.
        const engine::Quat relative = glm::inverse(LookRotation(ChordOf(authored, i))) * authoredRotations[i];
        const engine::Quat rotation = LookRotation(ChordOf(laid, i)) * relative;
        chain[i]->SetPositionAndRotation(root.TransformPoint(laid[i]), root.rotation() * rotation);
    }
}

}  // namespace wirecity
