#pragma once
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
class Tutorial3DText final : public engine::Component {
public:
    void Inject(engine::Container& container) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnStageStarted(int stageId);
    void OnSegmentStarted(SegmentView* segment, int segmentId);
    void OnStageFinished(int stageId, bool success);

    SegmentView* _parentSegment = nullptr;
    engine::Node* _gameObjectCached = nullptr;
    TutorialConfig* _config = nullptr;
};

}  // namespace wirecity
