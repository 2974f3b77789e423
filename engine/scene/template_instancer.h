#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;
class Node;
class Component;
struct PreparedComponent;
struct PreparedFields;
struct PreparedNode;
struct PreparedOverride;
struct PreparedProperties;
struct PreparedTemplate;

// Builds node trees from template documents. A node of a document reads:
//   { "name": "Tip", "active": true, "layer": "CableTip", "tag": "", "position": [0, 0, 0],
//     "rotation": [0, 90, 0], "scale": 1, "components": [ { "type": "CableTipView", "fields": {...} } ],
//     "children": [ ... ] }
// or instances another template, with overrides keyed by node path relative to its root:
//   { "template": "prefabs/cable_medium", "name": "CableA", "position": [1, 0, 0],
//     "overrides": { "TipEnd": { "active": false, "components": { "CableTipView": { "speed": 2 } } } } }
// Node and component references in fields are paths relative to the component's node and are
// resolved once the whole tree exists. A template is read and checked once (TemplateCache);
// its components' fields are read from the JSON on its first instance and from the tape that
// leaves on every later one.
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
    // A component's fields to resolve node references in, once the whole tree exists.
    struct FieldSource {
        Component* component;
        PreparedFields* fields;
        const std::string* file;
        bool taped;  // this instance set them from the tape
    };

    Node& BuildNode(PreparedNode& prepared, const PreparedTemplate& in, Node& parent, const std::string& defaultName);
    void ApplyProperties(Node& node, const PreparedProperties& properties);
    void AddComponent(Node& node, PreparedComponent& prepared, const std::string& file);
    void ApplyOverride(Node& root, PreparedOverride& override, const std::string& file);
    void ReadFields(Component& component, PreparedFields& fields, const std::string& file);
    void ResolveReferences();

    Scene& _scene;
    std::vector<Component*>* _created = nullptr;
    Node* _outermost = nullptr;
    std::vector<FieldSource> _sources;
};

}  // namespace engine
