/*
 * Raises onClick for a click, but only while IsInteractable() holds.
 */
#include "engine/ui/button.h"

#include "engine/scene/type_registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Button);

void Button::Click() {
    if (IsInteractable()) onClick.Raise();
}

}  // namespace engine
