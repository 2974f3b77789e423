/*
 * Writes stage numbers and stage results into UI labels in response to events from
 * StagesController. The number labels share a base that remembers the last stage index, adds a
 * fixed offset and rebuilds the text, so a change of language can redraw it without a new stage
 * event. The two result labels only write at the moment a stage finishes.
 */
#include "game/presentation/stage_labels.h"

#include "engine/scene/type_registry.h"
#include "engine/storage/key_value_store.h"
#include "engine/ui/label.h"
#include "game/flow/stages_controller.h"
#include "game/ui/translation_controller.h"

namespace wirecity {

// The base StageNumberLabel is not registered: its constructor is protected, so it exists only as
// part of a derived label.
ENGINE_REGISTER_COMPONENT(CurrentStageLabel);
ENGINE_REGISTER_COMPONENT(NextStageLabel);
ENGINE_REGISTER_COMPONENT(StageResultLabel);
ENGINE_REGISTER_COMPONENT(TapToContinueLabel);

namespace {

// Ends in a space because the number is appended directly; a translated prefix gets its space in
// StageNumberText.
constexpr const char* kDefaultPrefix = "Level ";

// The translation of key, or fallback where the table has none.
std::string Translated(const char* key, const char* fallback) {
    std::string text = TranslationController::GetTranslatedString(key);
    // Getting the key itself back is read as a missing entry, so a translation spelled exactly
    // like its key also gives the fallback.
    return text == key ? std::string(fallback) : text;
}

}  // namespace

// With number 3 and an empty code this gives "Level 3", and without the prefix just "3". A code
// that is set goes straight to the lookup, without the fallback that Translated offers.
std::string StageNumberText(int number, bool addPrefix, const std::string& prefixTranslationCode) {
    std::string text;
    if (addPrefix) {
        text = prefixTranslationCode.empty() ? std::string(kDefaultPrefix)
                                             : TranslationController::GetTranslatedString(prefixTranslationCode) + " ";
    }
    return text.append(std::to_string(number));
}

void StageNumberLabel::Awake() {
    _label = GetComponent<engine::Label>();
    TranslationController::LanguageChanged.Subscribe<&StageNumberLabel::OnLanguageChanged>(this);
}

// The event was given this object's address, so the subscription must end before the object does,
// or a later language change would call into a destroyed label.
void StageNumberLabel::OnDestroy() {
    TranslationController::LanguageChanged.Unsubscribe<&StageNumberLabel::OnLanguageChanged>(this);
}

void StageNumberLabel::ShowStage(int stageIndex) {
    _stageIndex = stageIndex;
    Refresh();
}

void StageNumberLabel::OnLanguageChanged(const std::string&) { Refresh(); }

void StageNumberLabel::Refresh() {
    // Index 4 shows as 5 with an offset of 1 and as 6 with an offset of 2. The saturating sum
    // keeps an index near the top of int from overflowing.
    if (_label) _label->text = StageNumberText(engine::AddSaturating(_stageIndex, _numberOffset), addPrefix, prefixTranslationCode);
}

void CurrentStageLabel::Awake() {
    // The base call finds the label and subscribes to language changes; an override that left it
    // out would never show anything.
    StageNumberLabel::Awake();
    StagesController::RequestStageSpawn.Subscribe<&CurrentStageLabel::OnStageSpawnRequested>(this);
}

void CurrentStageLabel::OnDestroy() {
    StagesController::RequestStageSpawn.Unsubscribe<&CurrentStageLabel::OnStageSpawnRequested>(this);
    StageNumberLabel::OnDestroy();
}

void CurrentStageLabel::OnStageSpawnRequested(int stageIndex, StageConfig*) { ShowStage(stageIndex); }

void NextStageLabel::Awake() {
    StageNumberLabel::Awake();
    StagesController::StageStarted.Subscribe<&NextStageLabel::OnStageStarted>(this);
}

void NextStageLabel::OnDestroy() {
    StagesController::StageStarted.Unsubscribe<&NextStageLabel::OnStageStarted>(this);
    StageNumberLabel::OnDestroy();
}

void NextStageLabel::OnStageStarted(int stageIndex) { ShowStage(stageIndex); }

void StageResultLabel::Awake() {
    _label = GetComponent<engine::Label>();
    StagesController::StageFinished.Subscribe<&StageResultLabel::OnStageFinished>(this);
}

void StageResultLabel::OnDestroy() {
    StagesController::StageFinished.Unsubscribe<&StageResultLabel::OnStageFinished>(this);
}

// The language is read only here, so a text already shown stays as it is until the next stage
// finishes.
void StageResultLabel::OnStageFinished(int, bool success) {
    if (!_label) return;
    _label->text = success ? Translated("STAGE_COMPLETE", "COMPLETE!") : Translated("STAGE_FAILED", "FAILURE");
}

void TapToContinueLabel::Awake() {
    _label = GetComponent<engine::Label>();
    StagesController::StageFinished.Subscribe<&TapToContinueLabel::OnStageFinished>(this);
}

void TapToContinueLabel::OnDestroy() {
    StagesController::StageFinished.Unsubscribe<&TapToContinueLabel::OnStageFinished>(this);
}

void TapToContinueLabel::OnStageFinished(int, bool success) {
    if (_label) _label->text = success ? std::string() : Translated("TAP_TO_RETRY", "Tap to Retry");
}

}  // namespace wirecity
