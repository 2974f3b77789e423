/*
 * Keeps a label showing a translated word followed by the current city's number. Both events lead
 * to Refresh, which rebuilds the whole text from the stored index and a new translation lookup.
 */
#include "game/ui/city_index_label.h"

#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/label.h"
#include "game/cities/cities_controller.h"
#include "game/ui/translation_controller.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(CityIndexLabel);

void CityIndexLabel::Awake() {
    _label = GetComponent<engine::Label>();
    CitiesController::CityChanged.Subscribe<&CityIndexLabel::OnCityChanged>(this);
    TranslationController::LanguageChanged.Subscribe<&CityIndexLabel::OnLanguageChanged>(this);
}

void CityIndexLabel::OnDestroy() {
    CitiesController::CityChanged.Unsubscribe<&CityIndexLabel::OnCityChanged>(this);
    TranslationController::LanguageChanged.Unsubscribe<&CityIndexLabel::OnLanguageChanged>(this);
}

void CityIndexLabel::OnCityChanged(int index) {
    // Stored because a language change brings no index, yet the text has to be rebuilt with one.
    _currentCityIndex = index;
    Refresh();
}

void CityIndexLabel::OnLanguageChanged(const std::string&) { Refresh(); }

void CityIndexLabel::Refresh() {
    if (!_label) return;
    // Indices start at 0, so index 4 is shown as 5.
    _label->text = TranslationController::GetTranslatedString(prefixTranslationCode) + " " + std::to_string(_currentCityIndex + 1);
}

}  // namespace wirecity
