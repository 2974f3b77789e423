#pragma once
#include "engine/core/handler_list.h"

namespace engine {

// A widget's event (a button's click, a text field's edit).
template <class... Args>
using UiEvent = HandlerList<Args...>;

}  // namespace engine
