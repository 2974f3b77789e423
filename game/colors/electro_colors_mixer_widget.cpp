/*
 * Tints a set of images with their colours once in Awake, then shows or hides their canvas group
 * each time a stage starts.
 */
#include "game/colors/electro_colors_mixer_widget.h"

#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/canvas_group.h"
#include "game/colors/electro_colors_config.h"
#include "game/flow/stages_controller.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(ElectroColorsMixerWidget);

// The config may be absent: OnStageStarted tests the pointer and then leaves the alpha as it is.
void ElectroColorsMixerWidget::Inject(engine::Container& container) { _config = container.Resolve<ElectroColorsConfig>(); }

void ElectroColorsMixerWidget::Awake() {
    _canvasGroup = GetComponent<engine::CanvasGroup>();
    for (const MixerImageToColorPair& pair : colorImagePairs) {
        if (pair.targetImage && pair.sourceColor) pair.targetImage->color = pair.sourceColor->userInterfaceWidgetColor;
    }
    StagesController::StageStarted.Subscribe<&ElectroColorsMixerWidget::OnStageStarted>(this);
}

void ElectroColorsMixerWidget::OnDestroy() { StagesController::StageStarted.Unsubscribe<&ElectroColorsMixerWidget::OnStageStarted>(this); }

void ElectroColorsMixerWidget::OnStageStarted(int stageIndex) {
    if (!_canvasGroup || !_config) return;
    // The level counts from one, the index from zero: with level 4, indices 0 to 2 give alpha 0
    // and index 3 is the first shown.
    _canvasGroup->alpha = stageIndex < _config->mixerWidgetAppearLevel - 1 ? 0.0f : 1.0f;
}

}  // namespace wirecity
