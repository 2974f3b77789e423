#pragma once
#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/image.h"
#include "game/colors/electro_color_config.h"

namespace engine {
class CanvasGroup;
}

namespace wirecity {

class ElectroColorsConfig;

// One swatch of the mixing widget and the colour it shows.
struct MixerImageToColorPair {
    engine::Image* targetImage = nullptr;
    ElectroColorConfig* sourceColor = nullptr;

    void Reflect(engine::FieldVisitor& v) {
        v("targetImage", targetImage);
        v("sourceColor", sourceColor);
    }
};

// The panel that shows how colours mix, shown from the stage the colours config names on.
class ElectroColorsMixerWidget final : public engine::Component {
public:
    std::vector<MixerImageToColorPair> colorImagePairs;

    void Reflect(engine::FieldVisitor& v) override { v("colorImagePairs", colorImagePairs); }

    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnDestroy() override;

private:
    void OnStageStarted(int stageIndex);

    ElectroColorsConfig* _config = nullptr;
    engine::CanvasGroup* _canvasGroup = nullptr;
};

}  // namespace wirecity
