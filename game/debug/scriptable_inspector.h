#pragma once
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/field_text.h"
#include "engine/data/field_visitor.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace engine {
class Button;
class Label;
class TextInput;
}  // namespace engine

namespace wirecity {

class ScriptableInspectorConfig;
class ScriptableInspectorList;
class Window;

// The head of one asset in the inspector: its name and the button that writes it back.
class ScriptableInspectorNameWidget final : public engine::Component {
public:
    engine::Label* label = nullptr;
    engine::Button* saveButton = nullptr;

    void Reflect(engine::FieldVisitor& v) override;
    void OnDestroy() override;

    void Setup(ScriptableInspectorList& list, engine::Asset& asset);

private:
    void OnSaveClicked();

    ScriptableInspectorList* _list = nullptr;
    engine::Asset* _asset = nullptr;
};

// One field of an asset: its name, its value to edit, and why an edit was refused.
class ScriptableInspectorFieldWidget final : public engine::Component {
public:
    engine::Label* label = nullptr;
    engine::TextInput* field = nullptr;
    engine::Label* message = nullptr;

    void Reflect(engine::FieldVisitor& v) override;
    void OnDestroy() override;

    void Setup(ScriptableInspectorList& list, engine::Asset& asset, const engine::FieldText& fieldText);
    const std::string& pointer() const { return _pointer; }

private:
    void OnValueChanged(const std::string& text);
    void OnEndEdit(const std::string& text);

    ScriptableInspectorList* _list = nullptr;
    engine::Asset* _asset = nullptr;
    std::string _pointer;
    std::string _shownValue;  // the field's value as last taken
};

// Lists every field of every configuration asset of its config, one row each under its node,
// a page of rows at a time; edits change the assets in memory, and an asset's save button
// writes it back to its file under content/.
class ScriptableInspectorList final : public engine::Component {
public:
    ScriptableInspectorConfig* scriptableInspectorConfig = nullptr;
    engine::TemplateRef namePrefab;
    engine::TemplateRef fieldPrefab;
    float rowHeight = 70.0f;
    int rowsPerPage = 20;
    engine::Button* nextPageButton = nullptr;
    engine::Button* previousPageButton = nullptr;
    engine::Label* pageLabel = nullptr;
    engine::Label* statusLabel = nullptr;

    void Reflect(engine::FieldVisitor& v) override;
    void Start() override;
    void OnDestroy() override;

    void ShowPage(int page);
    int pageCount() const;
    int currentPage() const { return _page; }
    const std::vector<engine::Node*>& rows() const { return _rows; }

    // Remembers an edit for the asset's write-back.
    void RecordEdit(engine::Asset& asset, const std::string& pointer, nlohmann::ordered_json value);
    // Writes the asset's edits into its file, formatted as content is; false with the reason
    // shown and logged.
    bool Save(engine::Asset& asset);
    void ShowStatus(const std::string& text);

private:
    void OnNextPage() { ShowPage(_page + 1); }
    void OnPreviousPage() { ShowPage(_page - 1); }

    std::vector<engine::Node*> _rows;
    int _page = 0;
    std::map<engine::Asset*, std::vector<std::pair<std::string, nlohmann::ordered_json>>> _edits;
};

// The inspector's window: its list is built and shown only while the window is open.
class ScriptableInspectorWindow final : public engine::Component {
public:
    engine::Node* scrollViewObject = nullptr;

    void Reflect(engine::FieldVisitor& v) override { v("scrollViewObject", scrollViewObject); }
    void Awake() override;
    void OnDestroy() override;

private:
    void OnOpened();
    void OnClosed();

    Window* _window = nullptr;
};

}  // namespace wirecity
