#pragma once
#include <string>

#include "engine/scene/component.h"

namespace engine {
class Label;
}

namespace wirecity {

class StageConfig;

// "Level 3": a stage number with an optional translated prefix.
std::string StageNumberText(int number, bool addPrefix, const std::string& prefixTranslationCode);

// A label showing a stage's number, written again when the language changes.
class StageNumberLabel : public engine::Component {
public:
    bool addPrefix = true;
    std::string prefixTranslationCode;

    void Reflect(engine::FieldVisitor& v) override {
        v("addPrefix", addPrefix);
        v("prefixTranslationCode", prefixTranslationCode);
    }
    void Awake() override;
    void OnDestroy() override;

protected:
    // numberOffset: what is added to a stage's index to give the number shown.
    StageNumberLabel(int numberOffset, bool prefixed) : addPrefix(prefixed), _numberOffset(numberOffset) {}
    void ShowStage(int stageIndex);

private:
    void OnLanguageChanged(const std::string& languageCode);
    void Refresh();

    engine::Label* _label = nullptr;
    int _stageIndex = 0;
    int _numberOffset;
};

// The number of the stage being built or played.
class CurrentStageLabel final : public StageNumberLabel {
public:
    CurrentStageLabel() : StageNumberLabel(1, true) {}
    void Awake() override;
    void OnDestroy() override;

private:
    void OnStageSpawnRequested(int stageIndex, StageConfig* config);
};

// The number of the stage after the one being played.
class NextStageLabel final : public StageNumberLabel {
public:
    NextStageLabel() : StageNumberLabel(2, false) {}
    void Awake() override;
    void OnDestroy() override;

private:
    void OnStageStarted(int stageIndex);
};

// "COMPLETE!" after a win, "FAILURE" after a loss, in the current language.
class StageResultLabel final : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnStageFinished(int stageIndex, bool success);

    engine::Label* _label = nullptr;
};

// Nothing after a win; "Tap to Retry" after a loss.
class TapToContinueLabel final : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnStageFinished(int stageId, bool success);

    engine::Label* _label = nullptr;
};

}  // namespace wirecity
