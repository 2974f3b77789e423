/*
 * Turns a prepared template into nodes and components of a scene. BuildNode walks the prepared
 * tree recursively and reads each component's fields once it is attached, while node references
 * wait in _sources until ResolveReferences runs over the finished tree. Instantiate resets the
 * working state at its start, so one object handles one build at a time. If a step throws, the
 * partial tree is removed and the error passed on.
 */
#include "engine/scene/template_instancer.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/data/json_field_reader.h"
#include "engine/data/load_error.h"
#include "engine/scene/prepared_template.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_registry.h"

namespace engine {

Node& TemplateInstancer::Instantiate(std::string_view templatePath, Node& parent, std::vector<Component*>& created) {
    _created = &created;
    // The caller's list may already hold entries, and a failure must drop only the new ones: with
    // 4 before and 3 added, it goes back to 4.
    const size_t firstCreated = created.size();
    Node* built = nullptr;
    _outermost = nullptr;
    _sources.clear();
    try {
        PreparedTemplate& prepared = _scene.resources().templates().Get(templatePath);
        built = &BuildNode(prepared.root, prepared, parent, prepared.path);
        ResolveReferences();
    } catch (...) {
        // Nothing of a failed build was woken; take it out again as if it never was.
        created.resize(firstCreated);
        // Stays null when the failure came before the first node, as when the template cannot be
        // fetched. None of the components is awake yet, so EndComponent skips their OnDestroy.
        if (_outermost) _scene.DestroyNow(*_outermost);
        throw;
    }
    return *built;
}

// Values are applied in layers, and the last one wins. For a placed template its own tree is built
// first, then come this node's properties, then the overrides: a speed of 1 in the template and 2
// in an override ends as 2. Components and children listed beside the placement are added after
// that.
Node& TemplateInstancer::BuildNode(PreparedNode& prepared, const PreparedTemplate& in, Node& parent,
                                   const std::string& defaultName) {
    Node* node = nullptr;
    if (PreparedTemplate* placed = prepared.placed) {
        // A template's root is named after its path; other nodes by their "name".
        node = &BuildNode(placed->root, *placed, parent, placed->path);
        ApplyProperties(*node, prepared.properties);
        for (PreparedOverride& override : prepared.overrides) ApplyOverride(*node, override, in.file);
    } else {
        node = &_scene.CreateNode(defaultName, &parent);
        // The first node created is the top of the whole build, even through nesting: if A places
        // B and B places C, the root of C is created first and serves as the top for all three.
        if (!_outermost) _outermost = node;
        ApplyProperties(*node, prepared.properties);
    }
    for (PreparedComponent& component : prepared.components) AddComponent(*node, component, in.file);
    static const std::string kChildName = "Node";
    for (PreparedNode& child : prepared.children) BuildNode(child, in, *node, kChildName);
    return *node;
}

// An absent property leaves the node's value alone, so a placement or override changes only what
// it states.
void TemplateInstancer::ApplyProperties(Node& node, const PreparedProperties& p) {
    if (p.name) node.SetName(*p.name);
    if (p.active) {
        node._activeSelf = *p.active;
        node.RefreshActive(false);
    }
    if (p.layer) node.SetLayer(*p.layer);
    if (p.tag) node.SetTag(*p.tag);
    if (p.position) node.SetLocalPosition(*p.position);
    if (p.rotation) node.SetLocalRotation(*p.rotation);
    if (p.scale) node.SetLocalScale(*p.scale);
}

void TemplateInstancer::AddComponent(Node& node, PreparedComponent& prepared, const std::string& file) {
    std::unique_ptr<Component> component = (*prepared.create)();
    // Stays valid after the move below, which hands over ownership but leaves the object where it
    // is.
    Component& c = *component;
    c._authoredFile = file;
    c._authoredPointer = prepared.pointer;
    node.AttachComponent(std::move(component), prepared.type, _created);
    if (prepared.enabled) c._enabled = *prepared.enabled;
    if (prepared.fields) ReadFields(c, *prepared.fields, file);
}

void TemplateInstancer::ApplyOverride(Node& root, PreparedOverride& override, const std::string& file) {
    // Looked up in the tree already built, so a path can also reach nodes that come from a nested
    // template. A miss throws, and Instantiate then removes the whole build.
    Node* target = root.Find(override.path);
    if (!target) throw LoadError(file, override.pointer, "a node of the template at \"" + override.path + "\"");
    ApplyProperties(*target, override.properties);
    for (PreparedOverride::ComponentFields& entry : override.components) {
        Component* found = nullptr;
        for (const auto& c : target->components()) {
            // Matched by type name; with two components of one type on the node, the first takes
            // the override.
            if (c->typeName() == entry.type) {
                found = c.get();
                break;
            }
        }
        if (!found) {
            throw LoadError(file, entry.fields.pointer, "a component \"" + entry.type + "\" on the node \"" + override.path + "\"");
        }
        ReadFields(*found, entry.fields, file);
    }
}

void TemplateInstancer::ReadFields(Component& component, PreparedFields& fields, const std::string& file) {
    const FieldTape::Reflect reflect = [&component](FieldVisitor& v) { component.Reflect(v); };
    if (fields.taped) {
        if (fields.tape.PlayValues(reflect)) {
            // A tape knows whether it holds node references, so a component without any is not
            // visited again. The JSON route below queues its component in every case.
            if (fields.tape.hasNodeReferences()) _sources.push_back({&component, &fields, &file, true});
            return;
        }
        // What was set stays; the JSON sets it all again.
        Log::Warning("Template " + file + fields.pointer + ": " + component.typeName() +
                     " reflects its fields in another order than when they were first read; they are read from the file");
        // The recorded flag stays set, so no new tape is made and later instances keep to the
        // JSON.
        fields.taped = false;
    }
    JsonFieldReader reader(_scene.resources(), *fields.json, file, fields.pointer);
    reader.Read(reflect);
    _sources.push_back({&component, &fields, &file, false});
    if (!fields.recorded) {
        // Read without fault: later instances take the values from a tape, recorded on an object
        // of the same type so that lists and maps have elements to visit.
        fields.recorded = true;
        // If no blank object can be made or Record returns false, later instances go on reading
        // the JSON. The flag set above means recording is tried only once.
        if (std::unique_ptr<Component> blank = TypeRegistry::CreateComponent(component.typeName())) {
            fields.taped = fields.tape.Record(_scene.resources(), *fields.json, fields.pointer,
                                              [&blank](FieldVisitor& v) { blank->Reflect(v); });
        }
    }
}

// Runs after the whole tree is built, so a path may name a node created later than the component.
// A component with overrides can appear more than once; entries go in build order, so the
// override's references are set last. A tape that fails to play falls back to the JSON.
void TemplateInstancer::ResolveReferences() {
    for (const FieldSource& source : _sources) {
        Component& component = *source.component;
        const FieldTape::Reflect reflect = [&component](FieldVisitor& v) { component.Reflect(v); };
        if (source.taped && source.fields->tape.PlayNodeReferences(reflect, component.node(), *source.file)) continue;
        JsonFieldReader reader(_scene.resources(), *source.fields->json, *source.file, source.fields->pointer,
                               JsonFieldReader::Mode::NodeReferences, &component.node());
        reader.Read(reflect);
    }
    _sources.clear();
}

}  // namespace engine
