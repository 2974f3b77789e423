#pragma once
#include <string>

#include "engine/scene/node.h"
#include "engine/ui/label.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

// A one-line text field: a tap focuses it, typed text goes in, Backspace takes the last
// character out, Return (or a tap elsewhere) ends the edit. Its label shows the text and a
// caret while focused; the placeholder shows while the text is empty and not being edited.
class TextInput final : public Selectable {
public:
    std::string text;
    Label* textLabel = nullptr;
    Node* placeholder = nullptr;
    int characterLimit = 0;  // characters, 0: no limit

    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    void Reflect(FieldVisitor& v) override {
        Selectable::Reflect(v);
        v("text", text);
        v("textLabel", textLabel);
        v("placeholder", placeholder);
        v("characterLimit", characterLimit);
    }

    void Start() override;
    void Update(float dt) override;
    void OnPointerClick() override;

    bool isFocused() const { return _focused; }
    void Focus();
    // Ends the edit and raises onEndEdit.
    void Unfocus();
    // Shows a text without raising onValueChanged.
    void SetTextWithoutNotify(std::string value);

    static constexpr const char* kCaret = "|";

private:
    friend class UiSystem;
    void LoseFocus();  // from the system, when the touch goes elsewhere or the field goes away
    void Refresh();

    bool _focused = false;
};

}  // namespace engine
