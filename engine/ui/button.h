#pragma once
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

// Raises onClick when a touch that began on it ends on it, while it is interactable.
class Button final : public Selectable {
public:
    UiEvent<> onClick;

    // Clicks as a tap would: nothing happens while the button is not interactable.
    void Click();
    void OnPointerClick() override { Click(); }
};

}  // namespace engine
