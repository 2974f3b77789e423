#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

// Light from a point, fading to nothing at its range.
class PointLight : public Component {
public:
    Color color;
    float intensity = 1.0f;
    float range = 10.0f;

    void Reflect(FieldVisitor& v) override {
        v("color", color);
        v("intensity", intensity);
        v("range", range);
    }
};

// Parallel light along its node's forward axis, like the sun; the first enabled one is used.
// It casts shadows from renderers that cast them onto renderers that receive them.
class DirectionalLight : public Component {
public:
    Color color;
    float intensity = 1.0f;
    Color ambientColor{0.35f, 0.38f, 0.45f, 1.0f};  // light from everywhere, for the unlit sides
    bool shadows = true;
    float shadowStrength = 0.6f;  // 0: no darkening, 1: only ambient light in shadow

    void Reflect(FieldVisitor& v) override {
        v("color", color);
        v("intensity", intensity);
        v("ambientColor", ambientColor);
        v("shadows", shadows);
        v("shadowStrength", shadowStrength);
    }

    Vec3 direction() const;
};

}  // namespace engine
