#pragma once
#include <string>

#include "engine/scene/component.h"

namespace engine {
class Label;
class TextMesh;
}  // namespace engine

namespace wirecity {

// An interface label that shows the translation of its key in the current language.
class TranslatableUILabel final : public engine::Component {
public:
    std::string translationCode;

    void Reflect(engine::FieldVisitor& v) override { v("translationCode", translationCode); }
    void Awake() override;
    void OnDestroy() override;

private:
    void OnLanguageChanged(const std::string& languageCode);

    engine::Label* _label = nullptr;
};

// A text of the 3D scene that shows the translation of its key; with updateOnStart it also
// looks the text up when it starts, for texts built after the language was chosen.
class Translatable3DLabel final : public engine::Component {
public:
    std::string translationCode;
    bool updateOnStart = false;

    void Reflect(engine::FieldVisitor& v) override {
        v("translationCode", translationCode);
        v("updateOnStart", updateOnStart);
    }
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnLanguageChanged(const std::string& languageCode);

    engine::TextMesh* _text = nullptr;
};

// Shows the current language's own name.
class TranslationCurrentLanguageLabel final : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnLanguageChanged(const std::string& languageCode);

    engine::Label* _label = nullptr;
};

}  // namespace wirecity
