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

// The number of the stage being built or played.
class CurrentStageLabel final : public engine::Component {
public:
    bool addPrefix = true;
    std::string prefixTranslationCode;

    void Reflect(engine::FieldVisitor& v) override {
        v("addPrefix", addPrefix);
        v("prefixTranslationCode", prefixTranslationCode);
    }
    void Awake() override;
    void OnDestroy() override;

private:
    void OnStageSpawnRequested(int stageIndex, StageConfig* config);
    void OnLanguageChanged(const std::string& languageCode);
    void Refresh();

    engine::Label* _label = nullptr;
    int _currentStageIndex = 0;
};

// The number of the stage after the one being played.
class NextStageLabel final : public engine::Component {
public:
    bool addPrefix = false;
    std::string prefixTranslationCode;

    void Reflect(engine::FieldVisitor& v) override {
        v("addPrefix", addPrefix);
        v("prefixTranslationCode", prefixTranslationCode);
    }
    void Awake() override;
    void OnDestroy() override;

private:
    void OnStageStarted(int stageIndex);
    void OnLanguageChanged(const std::string& languageCode);
    void Refresh();

    engine::Label* _label = nullptr;
    int _currentStageIndex = 0;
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
