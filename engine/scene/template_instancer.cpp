#include "engine/scene/template_instancer.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/data/json_field_reader.h"
#include "engine/data/load_error.h"
#include "engine/scene/layers.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_registry.h"

namespace engine {
namespace {

using nlohmann::json;

const char* const kNodeKeys[] = {"name", "active", "layer", "tag", "position", "rotation", "scale",
                                 "components", "children", "template", "overrides"};

bool ReadVec3(const json& v, Vec3& out) {
    if (!v.is_array() || v.size() != 3) return false;
    float x[3];
    for (size_t i = 0; i < 3; ++i) {
        if (!ReadFloat(v[i], x[i])) return false;
    }
    out = {x[0], x[1], x[2]};
    return true;
}

}  // namespace

Node& TemplateInstancer::Instantiate(std::string_view templatePath, Node& parent, std::vector<Component*>& created) {
    _created = &created;
    const size_t firstCreated = created.size();
    Node* built = nullptr;
    _outermost = nullptr;
    _depth = 0;
    _nodes = 0;
    _templateStack.clear();
    _sources.clear();
    try {
        built = &BuildTemplate(templatePath, parent, "");
        ResolveReferences();
    } catch (...) {
        // Nothing of a failed build was woken; take it out again as if it never was.
        created.resize(firstCreated);
        if (_outermost) _scene.DestroyNow(*_outermost);
        throw;
    }
    return *built;
}

Node& TemplateInstancer::BuildTemplate(std::string_view templatePath, Node& parent, const std::string& referrer) {
    Resources& resources = _scene.resources();
    const std::string file = resources.DisplayName(templatePath);
    if (std::find(_templateStack.begin(), _templateStack.end(), templatePath) != _templateStack.end()) {
        throw LoadError(referrer.empty() ? file : referrer, "", "a template that does not contain itself: \"" + std::string(templatePath) + "\"");
    }
    if (!resources.Exists(templatePath)) {
        if (referrer.empty()) throw LoadError(file, "", "an existing template file");
        throw LoadError(referrer, "", "an existing template, not \"" + std::string(templatePath) + "\"");
    }
    const json& document = resources.Json(templatePath);
    if (!document.is_object()) throw LoadError(file, "", "a node object");
    _templateStack.emplace_back(templatePath);
    Node& node = BuildNode(document, file, "", parent, std::string(templatePath));
    _templateStack.pop_back();
    return node;
}

Node& TemplateInstancer::BuildNode(const json& j, const std::string& file, const std::string& pointer, Node& parent,
                                   const std::string& defaultName) {
    if (!j.is_object()) throw LoadError(file, pointer, "a node object");
    if (_depth >= kMaxDepth) {
        throw LoadError(file, pointer, "nodes nested at most " + std::to_string(kMaxDepth) + " deep, templates included");
    }
    if (++_nodes > kMaxNodes) {
        throw LoadError(file, pointer, "at most " + std::to_string(kMaxNodes) + " nodes in one instance, templates included");
    }
    struct Deeper {
        int& depth;
        explicit Deeper(int& d) : depth(++d) {}
        ~Deeper() { --depth; }
    } deeper(_depth);
    for (const auto& [key, value] : j.items()) {
        if (std::find(std::begin(kNodeKeys), std::end(kNodeKeys), key) == std::end(kNodeKeys)) {
            throw LoadError(file, pointer + "/" + JsonPointerEscape(key), "a node field, not \"" + key + "\"");
        }
    }

    Node* node = nullptr;
    if (auto t = j.find("template"); t != j.end()) {
        if (!t->is_string()) throw LoadError(file, pointer + "/template", "a template path");
        try {
            node = &BuildTemplate(t->get<std::string>(), parent, file);
        } catch (LoadError& error) {
            if (error.file == file && error.pointer.empty()) throw LoadError(file, pointer + "/template", error.expected);
            throw;
        }
        ApplyProperties(*node, j, file, pointer);
        if (auto o = j.find("overrides"); o != j.end()) ApplyOverrides(*node, *o, file, pointer + "/overrides");
    } else {
        if (j.contains("overrides")) throw LoadError(file, pointer + "/overrides", "overrides only on a template instance");
        // A template's root is named after its path; other nodes by their "name".
        node = &_scene.CreateNode(defaultName, &parent);
        if (!_outermost) _outermost = node;
        ApplyProperties(*node, j, file, pointer);
    }
    if (auto c = j.find("components"); c != j.end()) AddComponents(*node, *c, file, pointer + "/components");
    if (auto c = j.find("children"); c != j.end()) AddChildren(*node, *c, file, pointer + "/children");
    return *node;
}

void TemplateInstancer::ApplyProperties(Node& node, const json& j, const std::string& file, const std::string& pointer) {
    if (auto v = j.find("name"); v != j.end() && !pointer.empty()) {
        if (!v->is_string() || v->get<std::string>().empty()) throw LoadError(file, pointer + "/name", "a non-empty text");
        node.SetName(v->get<std::string>());
    }
    if (auto v = j.find("active"); v != j.end()) {
        if (!v->is_boolean()) throw LoadError(file, pointer + "/active", "a boolean");
        node._activeSelf = v->get<bool>();
        node.RefreshActive(false);
    }
    if (auto v = j.find("layer"); v != j.end()) {
        auto index = v->is_string() ? Layers::IndexOf(v->get<std::string>()) : std::nullopt;
        if (!index) throw LoadError(file, pointer + "/layer", "a layer name such as \"Default\" or \"StageFloor\"");
        node.SetLayer(*index);
    }
    if (auto v = j.find("tag"); v != j.end()) {
        if (!v->is_string()) throw LoadError(file, pointer + "/tag", "a text");
        node.SetTag(v->get<std::string>());
    }
    if (auto v = j.find("position"); v != j.end()) {
        Vec3 p;
        if (!ReadVec3(*v, p)) throw LoadError(file, pointer + "/position", "a list of 3 finite numbers");
        node.SetLocalPosition(p);
    }
    if (auto v = j.find("rotation"); v != j.end()) {
        Quat q;
        if (!ReadRotation(*v, q)) throw LoadError(file, pointer + "/rotation", "[x, y, z] in degrees or a quaternion [x, y, z, w]");
        node.SetLocalRotation(q);
    }
    if (auto v = j.find("scale"); v != j.end()) {
        Vec3 s;
        float uniform = 0.0f;
        if (ReadFloat(*v, uniform)) s = Vec3(uniform);
        else if (!ReadVec3(*v, s)) throw LoadError(file, pointer + "/scale", "a number or a list of 3 numbers");
        node.SetLocalScale(s);
    }
}

void TemplateInstancer::AddComponents(Node& node, const json& list, const std::string& file, const std::string& pointer) {
    if (!list.is_array()) throw LoadError(file, pointer, "a list of components");
    for (size_t i = 0; i < list.size(); ++i) {
        const json& entry = list[i];
        const std::string at = pointer + "/" + std::to_string(i);
        if (!entry.is_object()) throw LoadError(file, at, "a component object with a \"type\"");
        for (const auto& [key, value] : entry.items()) {
            if (key != "type" && key != "fields" && key != "enabled") {
                throw LoadError(file, at + "/" + JsonPointerEscape(key), "\"type\", \"enabled\" or \"fields\", not \"" + key + "\"");
            }
        }
        auto type = entry.find("type");
        if (type == entry.end() || !type->is_string()) throw LoadError(file, at + "/type", "a component type name");
        std::unique_ptr<Component> component = TypeRegistry::CreateComponent(type->get<std::string>());
        if (!component) throw LoadError(file, at + "/type", "a known component type, not \"" + type->get<std::string>() + "\"");
        Component& c = *component;
        c._authoredFile = file;
        c._authoredPointer = at;
        node.AttachComponent(std::move(component), type->get<std::string>(), _created);
        if (auto e = entry.find("enabled"); e != entry.end()) {
            if (!e->is_boolean()) throw LoadError(file, at + "/enabled", "a boolean");
            c._enabled = e->get<bool>();
        }
        if (auto f = entry.find("fields"); f != entry.end()) ReadFields(c, *f, file, at + "/fields");
    }
}

void TemplateInstancer::AddChildren(Node& node, const json& list, const std::string& file, const std::string& pointer) {
    if (!list.is_array()) throw LoadError(file, pointer, "a list of nodes");
    // Counted before building, so an absurd list is refused at once.
    if (list.size() > size_t(kMaxNodes - _nodes)) {
        throw LoadError(file, pointer, "at most " + std::to_string(kMaxNodes) + " nodes in one instance, templates included");
    }
    for (size_t i = 0; i < list.size(); ++i) {
        BuildNode(list[i], file, pointer + "/" + std::to_string(i), node, "Node");
    }
}

void TemplateInstancer::ApplyOverrides(Node& root, const json& overrides, const std::string& file, const std::string& pointer) {
    if (!overrides.is_object()) throw LoadError(file, pointer, "an object of overrides keyed by node path");
    for (const auto& [path, override] : overrides.items()) {
        const std::string at = pointer + "/" + JsonPointerEscape(path);
        Node* target = root.Find(path);
        if (!target) throw LoadError(file, at, "a node of the template at \"" + path + "\"");
        if (!override.is_object()) throw LoadError(file, at, "an object of node fields");
        for (const auto& [key, value] : override.items()) {
            if (key != "components" && key != "active" && key != "position" && key != "rotation" && key != "scale" &&
                key != "layer" && key != "tag" && key != "name") {
                throw LoadError(file, at + "/" + JsonPointerEscape(key), "an overridable node field, not \"" + key + "\"");
            }
        }
        ApplyProperties(*target, override, file, at);
        auto components = override.find("components");
        if (components == override.end()) continue;
        if (!components->is_object()) throw LoadError(file, at + "/components", "an object of fields keyed by component type");
        for (const auto& [type, fields] : components->items()) {
            const std::string cat = at + "/components/" + JsonPointerEscape(type);
            Component* found = nullptr;
            for (const auto& c : target->components()) {
                if (c->typeName() == type) {
                    found = c.get();
                    break;
                }
            }
            if (!found) throw LoadError(file, cat, "a component \"" + type + "\" on the node \"" + path + "\"");
            ReadFields(*found, fields, file, cat);
        }
    }
}

void TemplateInstancer::ReadFields(Component& component, const json& fields, const std::string& file, const std::string& pointer) {
    JsonFieldReader reader(_scene.resources(), fields, file, pointer);
    reader.Read([&](FieldVisitor& v) { component.Reflect(v); });
    _sources.push_back({&component, &fields, file, pointer});
}

void TemplateInstancer::ResolveReferences() {
    for (const FieldSource& source : _sources) {
        JsonFieldReader reader(_scene.resources(), *source.fields, source.file, source.pointer,
                               JsonFieldReader::Mode::NodeReferences, &source.component->node());
        reader.Read([&](FieldVisitor& v) { source.component->Reflect(v); });
    }
    _sources.clear();
}

}  // namespace engine
