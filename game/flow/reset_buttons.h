#pragma once
#include "engine/scene/component.h"
#include "game/flow/events/event.h"
#include "game/services/rewarded_video_type.h"

namespace engine {
class Button;
class Graphic;
}  // namespace engine

namespace wirecity {

class PublisherSdk;
class SegmentView;
class Window;

// Puts the segment back; pressable only while a segment is being played.
class ResetSegmentButton final : public engine::Component {
public:
    static inline Event<> ResetSegmentRequested{"ResetSegmentButton.ResetSegmentRequested"};

    void Awake() override;
    void OnDestroy() override;

private:
    void OnSegmentStarted(SegmentView* segment, int segmentIndex);
    void OnSegmentFinished(SegmentView* segment, int segmentIndex);
    void OnClick() { ResetSegmentRequested.Raise(); }

    engine::Button* _button = nullptr;
};

// The result window's way back after a loss: its picture takes touches only after a loss, and
// presses in the first second of its window are dropped.
class RestartSegmentAfterFailButton final : public engine::Component {
public:
    static inline Event<> RestartRequested{"RestartSegmentAfterFailButton.RestartRequested"};

    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

private:
    void OnClick();
    void OnWindowOpened() { _interactiveTimer = 1.0f; }
    void OnStageFinished(int stageId, bool success);

    engine::Button* _button = nullptr;
    engine::Graphic* _image = nullptr;
    Window* _parentWindow = nullptr;
    float _interactiveTimer = 1.0f;
};

// Offers to skip the segment for a rewarded video, if one is ready when the segment starts.
class SkipSegmentButton final : public engine::Component {
public:
    static inline Event<> SkipSegmentForAdRequested{"SkipSegmentButton.SkipSegmentForAdRequested"};
    static inline Event<RewardedVideoType, bool> SkipSegmentLocation{"SkipSegmentButton.SkipSegmentLocation"};

    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnDestroy() override;

private:
    void OnSegmentStarted(SegmentView* segment, int segmentIndex);
    void OnSegmentFinished(SegmentView* segment, int segmentIndex);
    void OnClick();

    engine::Button* _button = nullptr;
    PublisherSdk* _sdk = nullptr;
};

}  // namespace wirecity
