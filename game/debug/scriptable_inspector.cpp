/*
 * Lists configuration assets as pages of rows and lets their fields be edited in place. The list's
 * Start makes a name row for an asset and a row for each of its fields, and hands them the asset
 * through Setup. An accepted text changes the loaded asset at once and is noted in the list's
 * _edits; Save later merges one asset's notes into its JSON file. The window component shows and
 * hides the scroll view as the window opens and closes.
 */
#include "game/debug/scriptable_inspector.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/data/content_json_writer.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_input.h"
#include "game/debug/debug_config.h"
#include "game/ui/window.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(ScriptableInspectorNameWidget);
ENGINE_REGISTER_COMPONENT(ScriptableInspectorFieldWidget);
ENGINE_REGISTER_COMPONENT(ScriptableInspectorList);
ENGINE_REGISTER_COMPONENT(ScriptableInspectorWindow);

namespace {

void ShowText(engine::Label* label, std::string text) {
    if (label) label->text = std::move(text);
}

// The lambda holds a reference, so it must not outlive the asset; the callers here pass it
// straight into a call.
auto ReflectOf(engine::Asset& asset) {
    return [&asset](engine::FieldVisitor& v) { asset.Reflect(v); };
}

}  // namespace

void ScriptableInspectorNameWidget::Reflect(engine::FieldVisitor& v) {
    v("label", label);
    v("saveButton", saveButton);
}

void ScriptableInspectorNameWidget::Setup(ScriptableInspectorList& list, engine::Asset& asset) {
    _list = &list;
    _asset = &asset;
    ShowText(label, asset.resourcePath());
    if (saveButton) saveButton->onClick.Subscribe<&ScriptableInspectorNameWidget::OnSaveClicked>(this);
}

void ScriptableInspectorNameWidget::OnDestroy() {
    if (saveButton && _list) saveButton->onClick.Unsubscribe<&ScriptableInspectorNameWidget::OnSaveClicked>(this);
}

void ScriptableInspectorNameWidget::OnSaveClicked() {
    if (_list && _asset) _list->Save(*_asset);
}

void ScriptableInspectorFieldWidget::Reflect(engine::FieldVisitor& v) {
    v("label", label);
    v("field", field);
    v("message", message);
}

void ScriptableInspectorFieldWidget::Setup(ScriptableInspectorList& list, engine::Asset& asset,
                                           const engine::FieldText& fieldText) {
    _list = &list;
    _asset = &asset;
    _pointer = fieldText.pointer;
    // A field that cannot be edited shows its kind in place of a value, and its input is not
    // interactable.
    _shownValue = fieldText.editable ? fieldText.text : fieldText.kind;
    // The label drops the pointer's first character, so "/groups/0" reads "groups/0". The pointer
    // must not be empty, as substr(1) would throw.
    ShowText(label, _pointer.substr(1));
    ShowText(message, "");
    if (!field) return;
    field->SetTextWithoutNotify(_shownValue);
    field->interactable = fieldText.editable;
    field->onValueChanged.Subscribe<&ScriptableInspectorFieldWidget::OnValueChanged>(this);
    field->onEndEdit.Subscribe<&ScriptableInspectorFieldWidget::OnEndEdit>(this);
}

void ScriptableInspectorFieldWidget::OnDestroy() {
    if (!field || !_list) return;
    field->onValueChanged.Unsubscribe<&ScriptableInspectorFieldWidget::OnValueChanged>(this);
    field->onEndEdit.Unsubscribe<&ScriptableInspectorFieldWidget::OnEndEdit>(this);
}

// Each change is tried on the live asset, not just the finished text. _shownValue follows the last
// text that was applied, which is what OnEndEdit goes back to: if "12" is applied and "12x"
// refused, the field ends on "12".
void ScriptableInspectorFieldWidget::OnValueChanged(const std::string& text) {
    if (!_asset) return;
    engine::FieldTextEdit edit = engine::SetFieldFromText(ReflectOf(*_asset), _pointer, text, scene().resources());
    if (!edit.applied) {
        ShowText(message, "Refused: " + edit.message);
        return;
    }
    _shownValue = text;
    ShowText(message, "");
    _list->RecordEdit(*_asset, _pointer, std::move(edit.value));
}

// A refused text gives way to the value the field keeps; the message stays to say why.
void ScriptableInspectorFieldWidget::OnEndEdit(const std::string& text) {
    if (text == _shownValue || !field) return;
    engine::Log::Warning("ScriptableInspector: " + _asset->resourcePath() + " " + _pointer + " keeps \"" +
                         _shownValue + "\": " + (message ? message->text : std::string()));
    // A notifying setter would run OnValueChanged again, which would clear the message once the
    // kept value was applied.
    field->SetTextWithoutNotify(_shownValue);
}

void ScriptableInspectorList::Reflect(engine::FieldVisitor& v) {
    v("scriptableInspectorConfig", scriptableInspectorConfig);
    v("namePrefab", namePrefab);
    v("fieldPrefab", fieldPrefab);
    v("rowHeight", rowHeight);
    v("rowsPerPage", rowsPerPage);
    v("nextPageButton", nextPageButton);
    v("previousPageButton", previousPageButton);
    v("pageLabel", pageLabel);
    v("statusLabel", statusLabel);
}

// Without a config no rows are made and the buttons stay unsubscribed. ShowPage comes last because
// it needs the full row list to place rows and to set the paging buttons.
void ScriptableInspectorList::Start() {
    if (!scriptableInspectorConfig) return;
    for (engine::Asset* asset : scriptableInspectorConfig->configs) {
        if (!asset) continue;
        engine::Node& head = scene().Instantiate(namePrefab.path, &node());
        if (auto* widget = head.GetComponent<ScriptableInspectorNameWidget>()) widget->Setup(*this, *asset);
        _rows.push_back(&head);
        for (const engine::FieldText& field : engine::ListFieldTexts(ReflectOf(*asset))) {
            engine::Node& row = scene().Instantiate(fieldPrefab.path, &node());
            if (auto* widget = row.GetComponent<ScriptableInspectorFieldWidget>()) widget->Setup(*this, *asset, field);
            _rows.push_back(&row);
        }
    }
    if (nextPageButton) nextPageButton->onClick.Subscribe<&ScriptableInspectorList::OnNextPage>(this);
    if (previousPageButton) previousPageButton->onClick.Subscribe<&ScriptableInspectorList::OnPreviousPage>(this);
    ShowPage(0);
}

void ScriptableInspectorList::OnDestroy() {
    if (nextPageButton) nextPageButton->onClick.Unsubscribe<&ScriptableInspectorList::OnNextPage>(this);
    if (previousPageButton) previousPageButton->onClick.Unsubscribe<&ScriptableInspectorList::OnPreviousPage>(this);
}

// Rounds up: 23 rows at 10 a page give (23 + 9) / 10 = 3. An empty list still counts as one page,
// which keeps the clamp in ShowPage valid, and a rowsPerPage below 1 is taken as 1 to avoid
// dividing by zero.
int ScriptableInspectorList::pageCount() const {
    const int perPage = std::max(rowsPerPage, 1);
    return std::max(1, (int(_rows.size()) + perPage - 1) / perPage);
}

void ScriptableInspectorList::ShowPage(int page) {
    const int perPage = std::max(rowsPerPage, 1);
    _page = std::clamp(page, 0, pageCount() - 1);
    for (size_t i = 0; i < _rows.size(); ++i) {
        // The row's place on the current page: with 10 rows a page, row 13 on page 1 gets slot 3
        // and sits three row heights down, while row 9 gets -1 and is hidden.
        const int slot = int(i) - _page * perPage;
        const bool shown = slot >= 0 && slot < perPage;
        _rows[i]->SetActive(shown);
        if (auto* rect = _rows[i]->GetComponent<engine::RectTransform>(); rect && shown) {
            rect->anchoredPosition.y = -float(slot) * rowHeight;
        }
    }
    if (nextPageButton) nextPageButton->interactable = _page + 1 < pageCount();
    if (previousPageButton) previousPageButton->interactable = _page > 0;
    ShowText(pageLabel, std::to_string(_page + 1) + " / " + std::to_string(pageCount()));
}

// Keeps just the latest value per pointer, so typing many characters leaves one entry for Save to
// write. Entries stay in the order their fields were first edited.
void ScriptableInspectorList::RecordEdit(engine::Asset& asset, const std::string& pointer,
                                         nlohmann::ordered_json value) {
    auto& edits = _edits[&asset];
    for (auto& [at, edited] : edits) {
        if (at == pointer) {
            edited = std::move(value);
            return;
        }
    }
    edits.emplace_back(pointer, std::move(value));
}

// Answers true when there was nothing to save as well. A failure leaves _edits untouched, so a
// later Save can try again; they are erased only after the file is written.
bool ScriptableInspectorList::Save(engine::Asset& asset) {
    engine::Resources& resources = scene().resources();
    const std::string name = resources.DisplayName(asset.resourcePath());
    auto it = _edits.find(&asset);
    if (it == _edits.end() || it->second.empty()) {
        ShowStatus("Nothing to save in " + name);
        return true;
    }
    std::string error;
    try {
        std::ifstream in(resources.FileOf(asset.resourcePath()), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // Tested after the read, so a file that failed to open ends here and is reported through
        // the catch below.
        if (!in) throw std::runtime_error("the file cannot be read");
        // The ordered type keeps keys in the order they were read, so setting one field does not
        // reshuffle the rest. Bad JSON throws to the catch below, while comments are accepted.
        nlohmann::ordered_json document = nlohmann::ordered_json::parse(text.str(), nullptr, true, true);
        // Fields sit beside "type" or inside "fields", as the loader reads them.
        const std::string prefix = document.contains("fields") ? "/fields" : "";
        // With "fields" present, a pointer "/speed" becomes "/fields/speed"; entries without a
        // recorded edit keep the values read from the file.
        for (const auto& [pointer, value] : it->second) {
            document[nlohmann::ordered_json::json_pointer(prefix + pointer)] = value;
        }
        if (engine::WriteFileAtomically(resources.FileOf(asset.resourcePath()), engine::FormatContentJson(document),
                                        error)) {
            _edits.erase(it);
            ShowStatus("Saved " + name);
            return true;
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
    ShowStatus("Not saved: " + name + ": " + error);
    return false;
}

void ScriptableInspectorList::ShowStatus(const std::string& text) {
    engine::Log::Info("ScriptableInspector: " + text);
    ShowText(statusLabel, text);
}

// The scroll view starts hidden even when no window is found, and then nothing in this component
// shows it.
void ScriptableInspectorWindow::Awake() {
    _window = GetComponent<Window>();
    if (scrollViewObject) scrollViewObject->SetActive(false);
    if (!_window) return;
    _window->Opened.Subscribe<&ScriptableInspectorWindow::OnOpened>(this);
    _window->Closed.Subscribe<&ScriptableInspectorWindow::OnClosed>(this);
}

void ScriptableInspectorWindow::OnDestroy() {
    if (!_window) return;
    _window->Opened.Unsubscribe<&ScriptableInspectorWindow::OnOpened>(this);
    _window->Closed.Unsubscribe<&ScriptableInspectorWindow::OnClosed>(this);
}

void ScriptableInspectorWindow::OnOpened() {
    if (scrollViewObject) scrollViewObject->SetActive(true);
}

void ScriptableInspectorWindow::OnClosed() {
    if (scrollViewObject) scrollViewObject->SetActive(false);
}

}  // namespace wirecity
