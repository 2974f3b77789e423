#pragma once
#include "engine/scene/component.h"
#include "game/flow/events/event.h"

namespace engine {
class Button;
class CanvasGroup;
class Label;
}  // namespace engine

namespace wirecity {

class StageConfig;

// Shows or hides a group of controls whole: opacity, touches and interaction together.
void ShowGroup(engine::CanvasGroup& group, bool shown);

// The balance, as a plain number.
class GoldAmountLabel final : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnGoldAmountChanged(int amount);
    engine::Label* _label = nullptr;
};

// The gold of the stage just finished.
class GoldRewardLabel final : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;
    void SetAmountText(int amount);

private:
    engine::Label* _label = nullptr;
};

// The stage's reward is shown after a win only.
class GoldRewardContainer final : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnStageFinished(int stageId, bool success);
    engine::CanvasGroup* _group = nullptr;
};

// The gold the multiply offer would pay.
class GoldMultiplyAmountLabel final : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnOfferReady(int amount);
    engine::Label* _label = nullptr;
};

// Shown while a multiply offer stands; a click accepts it once.
class GoldMultiplyButton final : public engine::Component {
public:
    static inline Event<> MultiplyGoldRequested{"GoldMultiplyButton.MultiplyGoldRequested"};

    void Awake() override;
    void OnDestroy() override;

private:
    void OnOfferReady(int amount);
    void OnStageSpawnRequested(int stageId, StageConfig* config);
    void OnClick();

    engine::CanvasGroup* _group = nullptr;
    engine::Button* _button = nullptr;
};

}  // namespace wirecity
