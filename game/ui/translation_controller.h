#pragma once
#include <string>
#include <string_view>

#include "engine/scene/component.h"
#include "game/flow/events/event.h"
#include "game/ui/translation_config.h"

namespace engine {
class Button;
class Device;
class KeyValueStore;
}  // namespace engine

namespace wirecity {

// Chooses the language (saved choice, else the device's, else "en-us"), keeps it saved and
// announces every change; the labels look their texts up here.
class TranslationController final : public engine::Component {
public:
    static inline Event<const std::string&> LanguageChanged{"TranslationController.LanguageChanged"};

    void Inject(engine::Container& container) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The text of code in the current language, or code itself when it has none.
    static std::string GetTranslatedString(std::string_view code);
    void ChangeLanguage(const std::string& languageCode);
    const std::string& currentLanguage() const { return _currentLanguageId; }

private:
    void LoadSelectedLanguage();
    void OnRequestNextLanguage();
    void OnRequestPreviousLanguage();
    void Step(int direction);

    static inline TranslationController* _instance = nullptr;
    TranslationConfig* _config = nullptr;
    engine::KeyValueStore* _store = nullptr;
    const engine::Device* _device = nullptr;
    std::string _currentLanguageId;
    LanguageData _currentLanguageData;
    bool _languageLoaded = false;
};

// Ask for the next and the previous language of the table.
class TranslationNextLanguageButton final : public engine::Component {
public:
    static inline Event<> RequestNextLanguage{"TranslationNextLanguageButton.RequestNextLanguage"};

    void Awake() override;
    void OnDestroy() override;

private:
    void OnClick() { RequestNextLanguage.Raise(); }

    engine::Button* _button = nullptr;
};

class TranslationPreviousLanguageButton final : public engine::Component {
public:
    static inline Event<> RequestPreviousLanguage{"TranslationPreviousLanguageButton.RequestPreviousLanguage"};

    void Awake() override;
    void OnDestroy() override;

private:
    void OnClick() { RequestPreviousLanguage.Raise(); }

    engine::Button* _button = nullptr;
};

}  // namespace wirecity
