#include "game/neons/neon_wire_path.h"

#include "engine/scene/node.h"

namespace wirecity {

void LayAlongArc(const std::vector<engine::Node*>& nodes, const engine::Vec3& from, const engine::Vec3& to, float height) {
    if (nodes.empty()) return;
    const size_t last = nodes.size() - 1;
    for (size_t i = 0; i <= last; ++i) {
        const float t = last == 0 ? 0.0f : float(i) / float(last);
        const engine::Vec3 p = glm::mix(from, to, t) + engine::Vec3(0.0f, height * 4.0f * t * (1.0f - t), 0.0f);
        if (nodes[i]) nodes[i]->SetPosition(p);
    }
}

}  // namespace wirecity
