#pragma once
#include <string>

#include "engine/scene/component.h"

namespace engine {
class Label;
}

namespace wirecity {

// "City 3": the translated word and the number of the city being filled, counted from 1.
class CityIndexLabel final : public engine::Component {
public:
    std::string prefixTranslationCode = "CITY";

    void Reflect(engine::FieldVisitor& v) override { v("prefixTranslationCode", prefixTranslationCode); }

    void Awake() override;
    void OnDestroy() override;

private:
    void OnCityChanged(int index);
    void OnLanguageChanged(const std::string& language);
    void Refresh();

    engine::Label* _label = nullptr;
    int _currentCityIndex = 0;
};

}  // namespace wirecity
