#pragma once
#include "engine/scene/component.h"

namespace engine {
class Graphic;
class RectTransform;
}

namespace wirecity {

// Widens a bar towards the stage's progress; jumps to empty when a stage is built.
class StageProgressBar final : public engine::Component {
public:
    float minWidth = 0.0f;
    float maxWidth = 600.0f;

    void Reflect(engine::FieldVisitor& v) override {
        v("minWidth", minWidth);
        v("maxWidth", maxWidth);
    }

    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

private:
    void OnStageProgressChanged(float progress);

    engine::RectTransform* _targetImage = nullptr;
    float _targetFill = 0.0f;
    static constexpr float _lerpSpeed = 5.0f;
};

// Shows its picture only once the stage's progress is full.
class NextStageLabelBackground final : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnStageProgressChanged(float progress);

    engine::Graphic* _image = nullptr;
};

}  // namespace wirecity
