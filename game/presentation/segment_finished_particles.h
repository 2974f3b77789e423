#pragma once
#include "engine/scene/component.h"

namespace engine {
class KeyValueStore;
class ParticleSystem;
}  // namespace engine

namespace wirecity {

class SegmentView;

// A burst of sparks shortly after any segment is finished, in a power box's colour if asked.
class SegmentFinishedParticleSystemController final : public engine::Component {
public:
    int colorIndex = 0;
    bool useSegmentColor = false;

    void Reflect(engine::FieldVisitor& v) override {
        v("colorIndex", colorIndex);
        v("useSegmentColor", useSegmentColor);
    }
    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

private:
    void OnSegmentFinished(SegmentView* segment, int segmentIndex);

    engine::ParticleSystem* _particleSystem = nullptr;
    engine::KeyValueStore* _store = nullptr;
    float _triggerTimer = 0.0f;
    bool _pending = false;
    static constexpr float _minTriggerTime = 0.1f;
    static constexpr float _maxTriggerTime = 0.3f;
};

}  // namespace wirecity
