#include "game/presentation/board_framing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/render/text_mesh.h"
#include "engine/scene/node.h"
#include "game/cables/attachement_point.h"
#include "game/cables/cable_tip_view.h"
#include "game/colors/electro_color_source.h"
#include "game/colors/electro_color_target.h"
#include "game/flow/segment_view.h"
#include "game/presentation/tutorial_3d_text.h"

namespace wirecity {

namespace {

// The eye's offset along one view axis. With the eye at distance d behind the points, a point at
// (side s, depth f) lies in the view when lo <= (s - a) / (f + d) <= hi. The points fit at d when
// max(s - hi f) - min(s - lo f) <= (hi - lo) d; a then ranges over [max(s - hi f) - hi d, min(s - lo f) - lo d].
struct AxisFit {
    float highest = -std::numeric_limits<float>::infinity();  // max(s - hi f)
    float lowest = std::numeric_limits<float>::infinity();    // min(s - lo f)
    float lo = 0.0f;
    float hi = 0.0f;

    void Add(float side, float depth) {
        highest = std::max(highest, side - hi * depth);
        lowest = std::min(lowest, side - lo * depth);
    }
    float LeastDistance() const { return (highest - lowest) / (hi - lo); }
    float Clamp(float preferred, float distance) const {
        return std::clamp(preferred, highest - hi * distance, lowest - lo * distance);
    }
    float Centre(float distance) const { return 0.5f * ((highest - hi * distance) + (lowest - lo * distance)); }
};

struct AxisFits {
    AxisFit x, y;
    engine::Vec3 right, up, forward;
};

// Both axes' fits of the points, measured from the preferred eye; none when the margins leave no view.
std::optional<AxisFits> FitAxes(std::span<const engine::Vec3> points, const engine::Quat& rotation, float fovYDegrees,
                                float aspect, const ViewMargins& margins, const engine::Vec3& preferredEye) {
    AxisFits f;
    f.right = rotation * engine::Vec3(1.0f, 0.0f, 0.0f);
    f.up = rotation * engine::Vec3(0.0f, 1.0f, 0.0f);
    f.forward = rotation * engine::Vec3(0.0f, 0.0f, 1.0f);
    const float tanV = std::tan(glm::radians(fovYDegrees) * 0.5f);
    const float tanH = tanV * aspect;
    // Viewport fraction v maps to the slope (2v - 1) tan.
    f.x = AxisFit{.lo = (2.0f * margins.left - 1.0f) * tanH, .hi = (1.0f - 2.0f * margins.right) * tanH};
    f.y = AxisFit{.lo = (2.0f * margins.bottom - 1.0f) * tanV, .hi = (1.0f - 2.0f * margins.top) * tanV};
    if (f.x.hi <= f.x.lo || f.y.hi <= f.y.lo) return std::nullopt;
    for (const engine::Vec3& p : points) {
        const engine::Vec3 d = p - preferredEye;
        f.x.Add(glm::dot(d, f.right), glm::dot(d, f.forward));
        f.y.Add(glm::dot(d, f.up), glm::dot(d, f.forward));
    }
    return f;
}

}  // namespace

engine::Vec3 FitEyeToPoints(std::span<const engine::Vec3> points, const engine::Quat& rotation, float fovYDegrees,
                            float aspect, const ViewMargins& margins, const engine::Vec3& preferredEye) {
    if (points.empty()) return preferredEye;
    const std::optional<AxisFits> f = FitAxes(points, rotation, fovYDegrees, aspect, margins, preferredEye);
    if (!f) return preferredEye;
    // Measured from the preferred eye, so the preferred distance is 0.
    const float distance = std::max({0.0f, f->x.LeastDistance(), f->y.LeastDistance()});
    return preferredEye + f->right * f->x.Clamp(0.0f, distance) + f->up * f->y.Clamp(0.0f, distance) -
           f->forward * distance;
}

CentredEye CentreEyeOnPoints(std::span<const engine::Vec3> points, const engine::Quat& rotation, float fovYDegrees,
                             float aspect, const ViewMargins& margins, const engine::Vec3& preferredEye) {
    if (points.empty()) return {preferredEye, 0.0f};
    const std::optional<AxisFits> f = FitAxes(points, rotation, fovYDegrees, aspect, margins, preferredEye);
    if (!f) return {preferredEye, std::numeric_limits<float>::infinity()};
    const float least = std::max(f->x.LeastDistance(), f->y.LeastDistance());
    const float distance = std::max(0.0f, least);
    return {preferredEye + f->right * f->x.Centre(distance) + f->up * f->y.Centre(distance) - f->forward * distance,
            least};
}

std::vector<ViewMargins> FreeViewAreas(std::span<const ViewRect> covered, float minSize) {
    std::vector<float> ys{0.0f, 1.0f};
    for (const ViewRect& r : covered) {
        ys.push_back(std::clamp(r.min.y, 0.0f, 1.0f));
        ys.push_back(std::clamp(r.max.y, 0.0f, 1.0f));
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<ViewMargins> areas;
    std::vector<std::pair<float, float>> blocked;
    for (size_t i = 0; i < ys.size(); ++i) {
        for (size_t j = i + 1; j < ys.size(); ++j) {
            const float bottom = ys[i], top = ys[j];
            if (top - bottom < minSize) continue;
            // The widest runs of the band [bottom, top] between the rectangles that reach into it.
            blocked.clear();
            for (const ViewRect& r : covered) {
                if (r.min.y < top && r.max.y > bottom && r.max.x > r.min.x) blocked.emplace_back(r.min.x, r.max.x);
            }
            std::sort(blocked.begin(), blocked.end());
            float from = 0.0f;
            auto run = [&](float to) {
                if (to - from >= minSize) areas.push_back({from, 1.0f - to, bottom, 1.0f - top});
            };
            for (const auto& [left, right] : blocked) {
                if (left > from) run(std::min(left, 1.0f));
                from = std::max(from, right);
            }
            run(1.0f);
        }
    }
    return areas;
}

std::vector<engine::Vec3> BoardFramingPoints(const SegmentView& segment, float padding) {
    std::vector<engine::Vec3> points;
    const engine::Node& root = segment.node();
    auto add = [&](const engine::Node& n) {
        const engine::Vec3 c = n.position();
        for (const engine::Vec3& corner : {engine::Vec3(-1, 0, -1), engine::Vec3(1, 0, -1), engine::Vec3(-1, 0, 1),
                                          engine::Vec3(1, 0, 1), engine::Vec3(0, 1, 0)}) {
            points.push_back(c + corner * padding);
        }
    };
    for (const auto* point : root.GetComponentsInChildren<AttachementPoint>()) add(point->node());
    for (const auto* tip : root.GetComponentsInChildren<CableTipView>()) add(tip->node());
    for (const auto* target : root.GetComponentsInChildren<ElectroColorTarget>()) add(target->node());
    for (const auto* source : root.GetComponentsInChildren<ElectroColorSource>()) add(source->node());
    // Tutorial texts are read from the board too, hidden as they are until their segment starts.
    for (auto* text : root.GetComponentsInChildren<engine::TextMesh>(true)) {
        if (!text->GetComponent<Tutorial3DText>()) continue;
        const engine::Bounds box = text->BuildMesh().bounds().Transformed(text->node().localToWorld());
        if (box.empty) continue;
        for (int corner = 0; corner < 8; ++corner) {
            points.push_back({corner & 1 ? box.max.x : box.min.x, corner & 2 ? box.max.y : box.min.y,
                                    corner & 4 ? box.max.z : box.min.z});
        }
    }
    return points;
}

}  // namespace wirecity
