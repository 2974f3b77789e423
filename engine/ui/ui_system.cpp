/*
 * Keeps the registered canvases and layout groups, finds what lies under a point, and turns
 * pointer phases into presses, clicks and focus. Raycasts run against the drawing order, so the
 * first hit is the topmost graphic. Process acts once per input frame and remembers the pressed
 * widget from touch to release. The pressed and focused widgets are plain pointers, so a widget
 * going away has to be passed to Forget.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_input.h"

namespace engine {

void UiSystem::AddCanvas(Canvas& canvas) {
    // A second registration is ignored; otherwise the canvas would be drawn twice.
    if (std::find(_canvases.begin(), _canvases.end(), &canvas) == _canvases.end()) _canvases.push_back(&canvas);
}

void UiSystem::RemoveCanvas(Canvas& canvas) { std::erase(_canvases, &canvas); }

void UiSystem::AddLayoutGroup(HorizontalLayoutGroup& group) {
    if (std::find(_layoutGroups.begin(), _layoutGroups.end(), &group) == _layoutGroups.end()) _layoutGroups.push_back(&group);
}

void UiSystem::RemoveLayoutGroup(HorizontalLayoutGroup& group) { std::erase(_layoutGroups, &group); }

std::vector<Canvas*> UiSystem::CanvasesInDrawOrder() const {
    std::vector<Canvas*> ordered = _canvases;
    // The stable sort keeps canvases of equal sortOrder in registration order, so drawing and
    // raycasts agree on which is on top.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return ordered;
}

Graphic* UiSystem::RaycastNode(const Node& node, Vec2 point) const {
    if (!node.activeInHierarchy() || node.isDestroyPending()) return nullptr;
    for (const auto& c : node.components()) {
        auto* group = dynamic_cast<const CanvasGroup*>(c.get());
        // Hides the whole branch from raycasts, whatever groups further down say.
        if (group && group->enabled() && !group->blocksRaycasts) return nullptr;
    }
    // Later children draw over earlier ones, and children over their parent.
    const auto& children = node.children();
    for (size_t i = children.size(); i-- > 0;) {
        // Children are tried without testing this node's rectangle, so one that sticks out of its
        // parent can still be hit.
        if (Graphic* hit = RaycastNode(*children[i], point)) return hit;
    }
    const auto& components = node.components();
    for (size_t i = components.size(); i-- > 0;) {
        auto* graphic = dynamic_cast<Graphic*>(components[i].get());
        if (!graphic || !graphic->raycastTarget || !graphic->isActiveAndEnabled() || graphic->isDestroyPending()) continue;
        if (graphic->rectTransform().WorldRect().Contains(point)) return graphic;
    }
    return nullptr;
}

Graphic* UiSystem::Raycast(Vec2 screenPixels) const {
    const RectTransform::CachedScope cached;
    const std::vector<Canvas*> ordered = CanvasesInDrawOrder();
    for (size_t i = ordered.size(); i-- > 0;) {
        const Canvas& canvas = *ordered[i];
        if (Graphic* hit = RaycastNode(canvas.node(), canvas.ScreenToCanvas(screenPixels))) return hit;
    }
    return nullptr;
}

Selectable* UiSystem::SelectableAt(Vec2 screenPixels) const {
    Graphic* hit = Raycast(screenPixels);
    if (!hit) return nullptr;
    // Climbs to the nearest enabled Selectable, so a touch on a picture inside a button reaches
    // the button. Interactability is not asked here: a greyed button is still the target, and the
    // touch does not pass to a Selectable above it.
    for (const Node* n = &hit->node(); n; n = n->parent()) {
        if (auto* selectable = n->GetComponent<Selectable>(); selectable && selectable->enabled()) return selectable;
    }
    return nullptr;
}

void UiSystem::Process() {
    // PointerOverInterface may get here first in a frame; the stamp keeps a later call from
    // handling the same press or release again.
    if (_processedFrame == Input::frame()) return;
    _processedFrame = Input::frame();
    const Vec2 position = Input::pointerPosition();
    switch (Input::pointerPhase()) {
        case PointerPhase::Began: {
            _touchTaken = Raycast(position) != nullptr;
            Selectable* target = SelectableAt(position);
            // A touch on the focused field keeps the edit going; one on another widget or on empty
            // space ends it.
            if (_focused && static_cast<Selectable*>(_focused) != target) SetFocus(nullptr);
            if (target && target->IsInteractable()) {
                _pressed = target;
                target->SetPressed(true);
                target->OnPointerDown();
            }
            break;
        }
        case PointerPhase::Held:
            // Sliding off clears the pressed look but keeps _pressed, so sliding back presses the
            // widget again.
            if (_pressed) _pressed->SetPressed(SelectableAt(position) == _pressed);
            break;
        case PointerPhase::Ended:
            if (Selectable* released = _pressed) {
                // Cleared before the click is delivered, so a handler that disables the widget
                // finds the press already over.
                _pressed = nullptr;
                released->SetPressed(false);
                // A click needs the release over the widget that was pressed, and that widget
                // still interactable.
                if (SelectableAt(position) == released && released->IsInteractable()) released->OnPointerClick();
            }
            break;
        case PointerPhase::None:
            _touchTaken = false;
            break;
    }
}

bool UiSystem::PointerOverInterface() {
    Process();
    // A touch keeps the answer from its start through its release, so dragging off a widget does
    // not hand it to the game midway.
    if (Input::pointerPhase() != PointerPhase::None) return _touchTaken;
    return Raycast(Input::pointerPosition()) != nullptr;
}

void UiSystem::SetFocus(TextInput* input) {
    if (_focused == input) return;
    TextInput* previous = _focused;
    // Stored before the old field is told, so a focus change made by its onEndEdit handler is not
    // overwritten on return.
    _focused = input;
    if (previous) previous->LoseFocus();
}

void UiSystem::Forget(Selectable& selectable) {
    if (_pressed == &selectable) {
        _pressed->SetPressed(false);
        _pressed = nullptr;
    }
    // Goes through SetFocus so that the field still closes its edit: text input is switched off
    // and onEndEdit raised.
    if (static_cast<Selectable*>(_focused) == &selectable) SetFocus(nullptr);
}

}  // namespace engine
