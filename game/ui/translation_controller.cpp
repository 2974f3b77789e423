/*
 * Chooses the language at start, switches it on request and answers text lookups for the whole
 * game through a static instance. The first choice comes from the saved code, then from the device
 * language, then from the default. Every switch goes through ChangeLanguage, which updates the
 * current texts, tells the listeners and saves the code.
 */
#include "game/ui/translation_controller.h"

#include <algorithm>

#include "engine/app/device.h"
#include "engine/core/format.h"
#include "engine/scene/container.h"
#include "engine/scene/type_registry.h"
#include "engine/storage/key_value_store.h"
#include "engine/ui/button.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(TranslationController);
ENGINE_REGISTER_COMPONENT(TranslationNextLanguageButton);
ENGINE_REGISTER_COMPONENT(TranslationPreviousLanguageButton);

namespace {
constexpr const char* kLanguageKey = "LANG";
constexpr const char* kDefaultLanguage = "en-us";
}  // namespace

void TranslationController::Inject(engine::Container& container) {
    _config = &container.Require<TranslationConfig>(*this);
    _store = &container.Require<engine::KeyValueStore>(*this);
    _device = &container.Require<engine::Device>(*this);
}

void TranslationController::Awake() {
    _instance = this;
    TranslationNextLanguageButton::RequestNextLanguage.Subscribe<&TranslationController::OnRequestNextLanguage>(this);
    TranslationPreviousLanguageButton::RequestPreviousLanguage
        .Subscribe<&TranslationController::OnRequestPreviousLanguage>(this);
}

void TranslationController::OnDestroy() {
    // Another controller may have taken over the static pointer in its own Awake; it must survive
    // the end of this one.
    if (_instance == this) _instance = nullptr;
    TranslationNextLanguageButton::RequestNextLanguage.Unsubscribe<&TranslationController::OnRequestNextLanguage>(
        this);
    TranslationPreviousLanguageButton::RequestPreviousLanguage
        .Unsubscribe<&TranslationController::OnRequestPreviousLanguage>(this);
}

void TranslationController::Start() { LoadSelectedLanguage(); }

void TranslationController::LoadSelectedLanguage() {
    if (_languageLoaded) return;
    // Set before ChangeLanguage, whose event makes labels call GetTranslatedString, which comes
    // back here. With the flag still unset, that would recurse without end.
    _languageLoaded = true;
    if (_store->HasKey(kLanguageKey)) {
        ChangeLanguage(_store->GetString(kLanguageKey));
        return;
    }
    // The device says "fr-ca" or "fr": an entry for the region wins, else one for the language.
    const std::string device = engine::ToLower(_device->Language());
    // "fr-ca" is cut at index 2 to "fr"; without a hyphen, find returns npos and substr keeps the
    // whole string.
    const std::string primary = device.substr(0, device.find('-'));
    if (!device.empty()) {
        // The wanted code is the outer loop, so a region entry wins even when the plain language
        // stands earlier in the list.
        for (const std::string& wanted : {device, primary}) {
            for (const auto& entry : _config->expectedLanguages) {
                if (engine::ToLower(entry.language) == wanted) {
                    ChangeLanguage(entry.code);
                    return;
                }
            }
        }
    }
    ChangeLanguage(kDefaultLanguage);
}

// The id and texts must be in place before the event, because listeners look their texts up while
// it is raised. The code is saved even when it came from the device or the default, so later runs
// take the saved one.
void TranslationController::ChangeLanguage(const std::string& languageCode) {
    _currentLanguageId = languageCode;
    _currentLanguageData = _config->GetLanguageData(languageCode);
    LanguageChanged.Raise(languageCode);
    _store->SetString(kLanguageKey, languageCode);
}

std::string TranslationController::GetTranslatedString(std::string_view code) {
    if (!_instance) return std::string(code);
    // A label may ask before Start has run; loading here gives it the right language already. With
    // no controller alive, the key itself is returned above.
    _instance->LoadSelectedLanguage();
    auto it = _instance->_currentLanguageData.find(code);
    return it == _instance->_currentLanguageData.end() ? std::string(code) : it->second;
}

void TranslationController::OnRequestNextLanguage() { Step(+1); }

void TranslationController::OnRequestPreviousLanguage() { Step(-1); }

void TranslationController::Step(int direction) {
    const auto& languages = _config->GetSupportedLanguages();
    auto it = std::find(languages.begin(), languages.end(), _currentLanguageId);
    // A current code that isn't a column of the table has no neighbours, so the request is
    // ignored. This also covers an empty list, which would make the modulo below divide by zero.
    if (it == languages.end()) return;
    const int count = static_cast<int>(languages.size());
    // Adding count keeps the sum from going negative. With three languages, back from the first
    // gives (0 - 1 + 3) % 3 = 2, and on from the last gives (2 + 1 + 3) % 3 = 0.
    const int index = (static_cast<int>(it - languages.begin()) + direction + count) % count;
    ChangeLanguage(languages[index]);
}

void TranslationNextLanguageButton::Awake() {
    // Kept in a member so that OnDestroy unsubscribes from the same button; without a button, both
    // steps are skipped.
    _button = GetComponent<engine::Button>();
    if (_button) _button->onClick.Subscribe<&TranslationNextLanguageButton::OnClick>(this);
}

void TranslationNextLanguageButton::OnDestroy() {
    if (_button) _button->onClick.Unsubscribe<&TranslationNextLanguageButton::OnClick>(this);
}

void TranslationPreviousLanguageButton::Awake() {
    _button = GetComponent<engine::Button>();
    if (_button) _button->onClick.Subscribe<&TranslationPreviousLanguageButton::OnClick>(this);
}

void TranslationPreviousLanguageButton::OnDestroy() {
    if (_button) _button->onClick.Unsubscribe<&TranslationPreviousLanguageButton::OnClick>(this);
}

}  // namespace wirecity
