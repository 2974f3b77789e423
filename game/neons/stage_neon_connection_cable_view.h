#pragma once
#include <vector>

#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace engine {
class KeyValueStore;
class Material;
}

namespace wirecity {

class ElectroColorsConfig;
class NeonsConfig;
class SegmentNeonConnector;
class SegmentView;

// The long cable from a segment's bundle to the sign: its bundle lights when the segment is
// finished, and it lights from the bundle to the sign in the segment's colour on a win.
class StageNeonConnectionCableView final : public engine::Component {
public:
    int segmentIndex = 0;
    engine::Renderer* cableRenderer = nullptr;
    engine::Node* EndPoint = nullptr;
    std::vector<engine::Node*> bones;  // laid from the bundle to EndPoint when the cable wakes
    float arcHeight = 0.4f;

    void Reflect(engine::FieldVisitor& v) override {
        v("segmentIndex", segmentIndex);
        v("cableRenderer", cableRenderer);
        v("EndPoint", EndPoint);
        v("bones", bones);
        v("arcHeight", arcHeight);
    }

    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { OnDisable(); }
    void Update(float dt) override;

    void ResetColorToBlack();
    // Lights from the bundle to the sign, after a random wait, over maxDistance.
    void LitAnimation(float maxDistance, float startTimer);

    SegmentNeonConnector* neonConnector() const { return _neonConnector; }
    bool isLighting() const { return _animating; }
    float distance() const { return _distance; }

private:
    void OnSegmentStarted(SegmentView* segment, int segmentId);
    void OnSegmentFinished(SegmentView* segment, int segmentId);
    void OnStageFinished(int stageId, bool success);
    void StartLighting(float startTimer);
    bool IsNeonCameraDebug() const;

    ElectroColorsConfig* _config = nullptr;
    NeonsConfig* _neonsConfig = nullptr;
    engine::KeyValueStore* _store = nullptr;
    SegmentNeonConnector* _neonConnector = nullptr;
    engine::Node* _connectorTransform = nullptr;
    engine::Material* _neonCableMaterial = nullptr;
    bool _subscribed = false;
    bool _animating = false;
    bool _firstStep = false;
    float _fillTimer = 0.0f;
    float _startTimer = 0.0f;
    float _delayTimer = 0.0f;
    float _maxDistance = 0.0f;
    float _distance = 0.0f;
};

// One prepared set of stage cables, shown when its number of cables is the stage's number of
// segments.
class StageNeonConnectionCablesSet final : public engine::Component {
public:
    size_t GetConnectedCablesAmount();
    void ShowAndAttach(const std::vector<SegmentView*>& segments);
    void Hide();

private:
    void Collect();

    std::vector<StageNeonConnectionCableView*> _cables;
    bool _collected = false;
};

// Shows the wiring set that fits each built stage and hides the others.
class StageNeonConnectionCablesController final : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnSegmentsSpawned(const std::vector<SegmentView*>& segments);

    std::vector<StageNeonConnectionCablesSet*> _cableSets;
};

}  // namespace wirecity
