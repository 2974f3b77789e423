/*
 * Keeps three kinds of text in step with the chosen language. Each component subscribes to the
 * language change in Awake, and its handler ignores the code it is given and asks the translation
 * controller for the text, which by then already answers in the new language. A key with no
 * translation is shown as it stands.
 */
#include "game/ui/translatable_label.h"

#include "engine/render/text_mesh.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/label.h"
#include "game/ui/translation_controller.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(TranslatableUILabel);
ENGINE_REGISTER_COMPONENT(Translatable3DLabel);
ENGINE_REGISTER_COMPONENT(TranslationCurrentLanguageLabel);

namespace {
// An ordinary key of the translation table: each language's column holds that language's own name
// on this line.
constexpr const char* kLanguageNameKey = "LANGUAGE_NAME";
}

void TranslatableUILabel::Awake() {
    _label = GetComponent<engine::Label>();
    TranslationController::LanguageChanged.Subscribe<&TranslatableUILabel::OnLanguageChanged>(this);
}

void TranslatableUILabel::OnDestroy() {
    TranslationController::LanguageChanged.Unsubscribe<&TranslatableUILabel::OnLanguageChanged>(this);
}

void TranslatableUILabel::OnLanguageChanged(const std::string&) {
    if (_label) _label->text = TranslationController::GetTranslatedString(translationCode);
}

void Translatable3DLabel::Awake() {
    _text = GetComponent<engine::TextMesh>();
    TranslationController::LanguageChanged.Subscribe<&Translatable3DLabel::OnLanguageChanged>(this);
}

void Translatable3DLabel::Start() {
    // The handler doesn't read its argument, so any string would do here. A text created after the
    // last language change gets no event for it, and without this call it would keep its old
    // content until the next change.
    if (updateOnStart) OnLanguageChanged({});
}

void Translatable3DLabel::OnDestroy() {
    TranslationController::LanguageChanged.Unsubscribe<&Translatable3DLabel::OnLanguageChanged>(this);
}

void Translatable3DLabel::OnLanguageChanged(const std::string&) {
    if (_text) _text->text = TranslationController::GetTranslatedString(translationCode);
}

void TranslationCurrentLanguageLabel::Awake() {
    _label = GetComponent<engine::Label>();
    TranslationController::LanguageChanged.Subscribe<&TranslationCurrentLanguageLabel::OnLanguageChanged>(this);
}

void TranslationCurrentLanguageLabel::OnDestroy() {
    TranslationController::LanguageChanged.Unsubscribe<&TranslationCurrentLanguageLabel::OnLanguageChanged>(this);
}

void TranslationCurrentLanguageLabel::OnLanguageChanged(const std::string&) {
    if (_label) _label->text = TranslationController::GetTranslatedString(kLanguageNameKey);
}

}  // namespace wirecity
