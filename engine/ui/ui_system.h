#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/scene_system.h"

namespace engine {

class Canvas;
class Graphic;
class HorizontalLayoutGroup;
class Node;
class Scene;
class Selectable;
class TextInput;

// The scene's interface: its canvases in drawing order, and the touch they take. The topmost
// graphic that catches touches under the pointer takes a touch from its first frame to its
// last; its button (the nearest selectable above it) is pressed, and clicked when the touch
// ends over it. A touch the interface took never reaches the board: the board asks
// PointerOverInterface() before it reads the pointer.
class UiSystem final : public SceneSystem {
public:
    explicit UiSystem(Scene& scene) : _scene(scene) {}

    // Hands this frame's pointer to the widgets; runs once per input frame, whoever asks first.
    void Process();
    // True while the interface owns the current touch; with no touch, whether the pointer
    // hovers over a graphic that would take one.
    bool PointerOverInterface();

    // The topmost touch-catching graphic at a window position in pixels, or nullptr.
    Graphic* Raycast(Vec2 screenPixels) const;
    // The selectable that would handle a touch at a window position, interactable or not.
    Selectable* SelectableAt(Vec2 screenPixels) const;

    // Canvases in drawing order: by sort order, then in the order they were enabled.
    std::vector<Canvas*> CanvasesInDrawOrder() const;
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    // The enabled layout groups of active nodes, so laying out a frame walks no tree.
    void AddLayoutGroup(HorizontalLayoutGroup& group);
    void RemoveLayoutGroup(HorizontalLayoutGroup& group);
    const std::vector<HorizontalLayoutGroup*>& layoutGroups() const { return _layoutGroups; }

    Selectable* pressed() const { return _pressed; }
    TextInput* focused() const { return _focused; }
    void SetFocus(TextInput* input);
    // A selectable that goes away stops being pressed or focused.
    void Forget(Selectable& selectable);

private:
    Graphic* RaycastNode(const Node& node, Vec2 point) const;

    Scene& _scene;
    std::vector<Canvas*> _canvases;
    std::vector<HorizontalLayoutGroup*> _layoutGroups;
    long _processedFrame = -1;
    bool _touchTaken = false;
    Selectable* _pressed = nullptr;
    TextInput* _focused = nullptr;
};

}  // namespace engine
