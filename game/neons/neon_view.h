#pragma once
#include <optional>
#include <vector>

#include "engine/scene/component.h"
#include "game/colors/electro_color_config.h"
#include "game/flow/events/event.h"

namespace engine {
class KeyValueStore;
}

namespace wirecity {


class INeonSignRenderer;
class NeonPole;
class NeonsConfig;

// The root of a sign: lights its parts one after another after a random wait each, then hands
// over to the sign's running animation. A stage's sign is made anew for every build, so it stays
// shown for the whole stage; nothing hides it on a timer.
class NeonView final : public engine::Component {
public:
    Event<> Lit{"NeonView.Lit"};
    // A part's wait is over and it starts to brighten.
    Event<int> PartLightingStarted{"NeonView.PartLightingStarted"};

    std::vector<ElectroColorConfig*> neonColors;

    void Reflect(engine::FieldVisitor& v) override { v("neonColors", neonColors); }

    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

    // Every part dark and waiting; overrideColors replaces neonColors for the tubes. With
    // noLightUpDelay each part starts within 0.2 s of LightUp.
    void Initialize(const std::vector<ElectroColorConfig*>* overrideColors, bool noLightUpDelay);
    void LightUp();
    void LightUpPartialy(float lightAmount);
    void SkipLightUpAnimation();
    void HidePole();
    void ShowNeon();
    void HideNeon();

    size_t partCount() const { return neonColors.size(); }
    int litPartsAmount() const { return _litPartsAmount; }
    bool isLitUp() const { return _isLitUp; }
    bool isHidden() const { return _isHidden; }
    INeonSignRenderer* neonSign() const { return _neonSign; }
    // Light-up progress of a part: negative while it waits.
    float colorDelay(size_t part) const { return part < _colorDelays.size() ? _colorDelays[part] : 0.0f; }

private:
    void OnAllSegmentsFinished();
    void OnLoadingStarted();

    NeonsConfig* _config = nullptr;
    engine::KeyValueStore* _store = nullptr;
    INeonSignRenderer* _neonSign = nullptr;
    NeonPole* _neonPole = nullptr;
    std::vector<float> _colorDelays;
    int _litPartsAmount = 0;
    bool _isLitUp = false;
    bool _isHidden = false;
};

}  // namespace wirecity
