#pragma once
#include "engine/core/math.h"
#include "engine/data/asset.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"

namespace wirecity {

class SegmentView;

// How far into the game the tutorial texts of the segments remain.
class TutorialConfig final : public engine::Asset {
public:
    int maxTutorialStageId = 10;

    void Reflect(engine::FieldVisitor& v) override { v("maxTutorialStageId", maxTutorialStageId); }
};

class TutorialInstaller final : public engine::Installer {
public:
    TutorialConfig* tutorialConfig = nullptr;

    void Reflect(engine::FieldVisitor& v) override { v("tutorialConfig", tutorialConfig); }
    void InstallBindings(engine::Container& container) override {
        if (tutorialConfig) container.Register(*tutorialConfig);
    }
};

// A tutorial text inside a segment: hidden until its segment becomes current and again once the
// stage is won, and gone in the stages past the tutorial.
// A text laid on the floor is seen at a slant by the tilted camera, and its letters' upright
// strokes run together towards the distance, so letters far from the middle of the view read as
// italic. It is stood up, hinged at its near edge, until it faces the camera, and shortened so it
// covers on screen what it covered lying down.
class Tutorial3DText final : public engine::Component {
public:
    void Inject(engine::Container& container) override;
    void Awake() override;
    void Start() override;
    void LateUpdate(float dt) override;
    void OnDestroy() override;

private:
    void OnStageStarted(int stageId);
    void OnSegmentStarted(SegmentView* segment, int segmentId);
    void OnStageFinished(int stageId, bool success);

    void FaceCamera();

    SegmentView* _parentSegment = nullptr;
    engine::Vec3 _restPosition{0.0f};
    engine::Quat _restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Vec3 _restScale{1.0f};
    engine::Node* _gameObjectCached = nullptr;
    TutorialConfig* _config = nullptr;
};

}  // namespace wirecity
