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
        if (s <= length || i + 1 == path.size()) {
            return length > 1e-6f ? path[i - 1] + piece * (s / length) : path[i - 1];
        }
        s -= length;
    }
    return path.back();
}

engine::Vec3 ChordOf(const std::vector<engine::Vec3>& positions, size_t i) {
    const size_t n = positions.size();
    const engine::Vec3 d = i + 1 < n ? positions[i + 1] - positions[i] : positions[i] - positions[i - 1];
    const float length = glm::length(d);
    return length > 1e-6f ? d / length : engine::Vec3(0.0f, 0.0f, 1.0f);
}

}  // namespace

engine::Quat CableLayout::LookRotation(const engine::Vec3& forward) {
    const engine::Vec3 z = glm::normalize(forward);
    engine::Vec3 up(0.0f, 1.0f, 0.0f);
    if (std::abs(glm::dot(z, up)) > 0.999f) up = engine::Vec3(0.0f, 0.0f, 1.0f);
    const engine::Vec3 x = glm::normalize(glm::cross(up, z));
    const engine::Vec3 y = glm::cross(z, x);
    return glm::quat_cast(glm::mat3(x, y, z));
}

std::vector<engine::Vec3> CableLayout::Path(float chainLength) const {
    std::vector<engine::Vec3> path = points;
    const engine::Node& root = node();
    if (startPoint) {
        const engine::Vec3 p = root.InverseTransformPoint(startPoint->position());
        if (path.empty()) path.push_back(p);
        else path.front() = p;
    }
    if (endPoint) {
        const engine::Vec3 p = root.InverseTransformPoint(endPoint->position());
        if (path.size() < 2) path.push_back(p);
        else path.back() = p;
    }
    if (path.size() != 2) return path;
    float hang = sag;
    const float chord = glm::length(path[1] - path[0]);
    if (fitSag) {
        // The curve grows longer with its sag; halve the interval until it matches the chain.
        hang = 0.0f;
        if (chainLength > chord) {
            float low = 0.0f, high = chainLength;
            for (int i = 0; i < 40; ++i) {
                const float mid = 0.5f * (low + high);
                if (LengthOf(HangingCurve(path[0], path[1], sagDirection, mid)) < chainLength) low = mid;
                else high = mid;
            }
            hang = 0.5f * (low + high);
        }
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
    std::vector<engine::Vec3> authored;
    std::vector<engine::Quat> authoredRotations;
    const engine::Quat toRoot = glm::inverse(root.rotation());
    for (engine::Node* n : chain) {
        authored.push_back(root.InverseTransformPoint(n->position()));
        authoredRotations.push_back(toRoot * n->rotation());
    }
    std::vector<float> along(chain.size(), 0.0f);
    for (size_t i = 1; i < chain.size(); ++i) along[i] = along[i - 1] + glm::length(authored[i] - authored[i - 1]);

    const std::vector<engine::Vec3> path = Path(along.back());
    if (path.empty()) return;
    std::vector<engine::Vec3> laid;
    for (float s : along) laid.push_back(PointAt(path, s));
    for (size_t i = 0; i < chain.size(); ++i) {
        // Each body keeps its turn relative to the chain's direction at it.
        const engine::Quat relative = glm::inverse(LookRotation(ChordOf(authored, i))) * authoredRotations[i];
        const engine::Quat rotation = LookRotation(ChordOf(laid, i)) * relative;
        chain[i]->SetPositionAndRotation(root.TransformPoint(laid[i]), root.rotation() * rotation);
    }
}

}  // namespace wirecity
