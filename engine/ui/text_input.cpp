/*
 * Edits UTF-8 text from typed input while the field holds the interface's focus. Focus registers
 * the field with UiSystem; Unfocus just asks UiSystem to clear the focus, and UiSystem calls back
 * LoseFocus, which closes the edit and raises onEndEdit. Return, a touch elsewhere and disabling
 * the field thus end an edit by the same path.
 */
#include "engine/ui/text_input.h"

#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_system.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(TextInput);

namespace {

// Steps back over continuation bytes (10xxxxxx) to the lead byte, so the pair C3 A9 goes as one
// character and no broken sequence is left.
void PopLastCharacter(std::string& text) {
    if (text.empty()) return;
    size_t i = text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    text.erase(i);
}

// Appends typed text up to the limit, counting characters rather than bytes.
void AppendLimited(std::string& text, const std::string& typed, int limit) {
    if (limit <= 0) {
        text += typed;
        return;
    }
    size_t count = 0;
    for (char byte : text) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    size_t i = 0;
    // Copies a character with all its bytes, so the limit cannot split one. A text already at or
    // over the limit is kept and gains nothing.
    while (i < typed.size() && count < size_t(limit)) {
        size_t next = i + 1;
        while (next < typed.size() && (static_cast<unsigned char>(typed[next]) & 0xC0) == 0x80) ++next;
        text.append(typed, i, next - i);
        i = next;
        ++count;
    }
}

}  // namespace

void TextInput::Start() { Refresh(); }

void TextInput::OnPointerClick() { Focus(); }

void TextInput::Focus() {
    if (_focused || !IsInteractable()) return;
    _focused = true;
    scene().System<UiSystem>().SetFocus(this);
    // Must follow SetFocus: a field that loses the focus there switches text input off, which
    // would undo this.
    Input::SetTextInputActive(true);
    Refresh();
}

void TextInput::Unfocus() {
    if (!_focused) return;
    scene().System<UiSystem>().SetFocus(nullptr);
}

void TextInput::LoseFocus() {
    if (!_focused) return;
    // Cleared before Refresh, which then drops the caret, and before onEndEdit, so a handler that
    // calls Unfocus returns at once.
    _focused = false;
    Input::SetTextInputActive(false);
    Refresh();
    onEndEdit.Raise(text);
}

void TextInput::SetTextWithoutNotify(std::string value) {
    text = std::move(value);
    Refresh();
}

void TextInput::Update(float) {
    if (!_focused) return;
    if (!IsInteractable()) {
        Unfocus();
        return;
    }
    // Comparing with a copy keeps onValueChanged quiet when Backspace meets an empty field or
    // takes back the character typed in the same frame.
    const std::string before = text;
    if (!Input::typedText().empty()) AppendLimited(text, Input::typedText(), characterLimit);
    if (Input::KeyDown(KeyCode::Backspace)) PopLastCharacter(text);
    if (text != before) {
        Refresh();
        onValueChanged.Raise(text);
    }
    // Comes last, so text typed in the same frame is part of what onEndEdit reports.
    if (Input::KeyDown(KeyCode::Return) || Input::KeyDown(KeyCode::KeypadEnter)) Unfocus();
}

void TextInput::Refresh() {
    if (textLabel) textLabel->text = _focused ? text + kCaret : text;
    if (placeholder) placeholder->SetActive(text.empty() && !_focused);
}

}  // namespace engine
