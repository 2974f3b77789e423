#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/data/asset.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"

namespace engine {
class Material;
class Renderer;
}  // namespace engine

namespace wirecity {

class StageConfig;

// The looks of the floor, one a stage in turn, and the camera's colours beside them.
class FloorConfig final : public engine::Asset {
public:
    std::vector<engine::Material*> floorMaterials;
    std::vector<engine::Color> cameraColors;

    void Reflect(engine::FieldVisitor& v) override;
};

// Registers the floor's looks; a floor without any look does not load.
class FloorInstaller final : public engine::Installer {
public:
    FloorConfig* floorConfig = nullptr;

    void Reflect(engine::FieldVisitor& v) override { v("floorConfig", floorConfig); }
    void InstallBindings(engine::Container& container) override;
};

// Gives the floor the look of the stage being built.
class FloorController final : public engine::Component {
public:
    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnDestroy() override;

private:
    void OnStageSpawnRequested(int stageId, StageConfig* config);

    FloorConfig* _config = nullptr;
    engine::Renderer* _renderer = nullptr;
};

// Lays the floor's colour gradient between two points of the scene.
class StageFloorController final : public engine::Component {
public:
    engine::Node* startPoint = nullptr;
    engine::Node* endPoint = nullptr;
    bool radialGradient = false;
    bool debugGrad = false;

    void Reflect(engine::FieldVisitor& v) override {
        v("startPoint", startPoint);
        v("endPoint", endPoint);
        v("radialGradient", radialGradient);
        v("debugGrad", debugGrad);
    }
    void Awake() override;
    void Update(float dt) override;

    void SetMaterialProperties();

private:
    engine::Material* _material = nullptr;
};

}  // namespace wirecity
