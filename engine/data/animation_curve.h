#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/data/field_visitor.h"

namespace engine {

// A value over time, authored as keys [time, value] in rising time and read between them
// linearly; before the first key and after the last it holds the nearest key's value.
//   "blinkAnimation": { "keys": [[0, 0], [0.5, 1], [1, 0]] }
struct AnimationCurve {
    std::vector<Vec2> keys;

    void Reflect(FieldVisitor& v) { v("keys", keys); }

    float Evaluate(float time) const {
        if (keys.empty()) return 0.0f;
        if (time <= keys.front().x) return keys.front().y;
        for (size_t i = 1; i < keys.size(); ++i) {
            const Vec2& a = keys[i - 1];
            const Vec2& b = keys[i];
            if (time > b.x) continue;
            const float span = b.x - a.x;
            return span > 0.0f ? a.y + (b.y - a.y) * (time - a.x) / span : b.y;
        }
        return keys.back().y;
    }
};

}  // namespace engine
