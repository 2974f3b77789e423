#pragma once
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/render/renderer.h"
#include "engine/scene/node.h"

namespace wirecity {

// "_Rotation" of a linear gradient from start to end: the signed angle about +y from the
// direction end - start to the forward axis, turned half round, in radians.
float GradientRotation(const engine::Vec3& start, const engine::Vec3& end);

// Feeds a gradient material with the two points its colours run between, once, or every frame
// while DebugGrad is set so the points can be dragged about.
class WorldSpaceGradientShader final : public engine::Component {
public:
    engine::Node* StartPoint = nullptr;
    engine::Node* EndPoint = nullptr;
    bool DebugGrad = false;

    void Reflect(engine::FieldVisitor& v) override {
        v("StartPoint", StartPoint);
        v("EndPoint", EndPoint);
        v("DebugGrad", DebugGrad);
    }

    void Start() override { SetMaterialProperties(); }
    void Update(float) override {
        if (DebugGrad) SetMaterialProperties();
    }
    void SetMaterialProperties();

private:
    engine::Material* _material = nullptr;
};

// Sets the radius of one material of a small object, on the renderer's own copy.
class MaterialOverideSmallObjects final : public engine::Component {
public:
    engine::Renderer* meshRenderer = nullptr;
    int materialIndex = 0;
    float radiusSize = 0.55f;

    void Reflect(engine::FieldVisitor& v) override {
        v("meshRenderer", meshRenderer);
        v("materialIndex", materialIndex);
        v("radiusSize", radiusSize);
    }

    void Start() override;
};

}  // namespace wirecity
