#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Scene;
class Node;
class Component;

// Builds node trees from template documents. A node of a document reads:
//   { "name": "Tip", "active": true, "layer": "CableTip", "tag": "", "position": [0, 0, 0],
//     "rotation": [0, 90, 0], "scale": 1, "components": [ { "type": "CableTipView", "fields": {...} } ],
//     "children": [ ... ] }
// or instances another template, with overrides keyed by node path relative to its root:
//   { "template": "prefabs/cable_medium", "name": "CableA", "position": [1, 0, 0],
//     "overrides": { "TipEnd": { "active": false, "components": { "CableTipView": { "speed": 2 } } } } }
// Node and component references in fields are paths relative to the component's node and are
// resolved once the whole tree exists.
class TemplateInstancer {
public:
    // Limits of one instance, nested templates included: far beyond any board, short of the
    // stack and memory that a runaway document would take.
    static constexpr int kMaxDepth = 64;
    static constexpr int kMaxNodes = 20000;

    explicit TemplateInstancer(Scene& scene) : _scene(scene) {}

    // Builds the template under parent; the new components are appended to created, not yet woken.
    Node& Instantiate(std::string_view templatePath, Node& parent, std::vector<Component*>& created);

private:
    struct FieldSource {
        Component* component;
        const nlohmann::json* fields;
        std::string file;
        std::string pointer;
    };

    Node& BuildTemplate(std::string_view templatePath, Node& parent, const std::string& referrer);
    Node& BuildNode(const nlohmann::json& j, const std::string& file, const std::string& pointer, Node& parent,
                    const std::string& defaultName);
    void ApplyProperties(Node& node, const nlohmann::json& j, const std::string& file, const std::string& pointer);
    void AddComponents(Node& node, const nlohmann::json& list, const std::string& file, const std::string& pointer);
    void AddChildren(Node& node, const nlohmann::json& list, const std::string& file, const std::string& pointer);
    void ApplyOverrides(Node& root, const nlohmann::json& overrides, const std::string& file, const std::string& pointer);
    void ReadFields(Component& component, const nlohmann::json& fields, const std::string& file,
                    const std::string& pointer);
    void ResolveReferences();

    Scene& _scene;
    std::vector<Component*>* _created = nullptr;
    Node* _outermost = nullptr;
    std::vector<FieldSource> _sources;
    std::vector<std::string> _templateStack;
    int _depth = 0;
    int _nodes = 0;
};

}  // namespace engine
