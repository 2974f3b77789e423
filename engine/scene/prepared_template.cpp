/*
 * Turns a template's JSON document into a tree of PreparedNode and keeps the result by resource
 * path. Prepare answers from the kept templates, or gets the document from Resources and hands its
 * root to PrepareNode, which recurses into the children and calls back into Prepare for a placed
 * template. Node properties are decoded on the spot, but component fields stay as pointers into
 * the document, so Resources has to keep its documents alive while the prepared trees are in use.
 * A fault leaves as a LoadError with the file and a JSON pointer to the spot.
 */
#include "engine/scene/prepared_template.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/data/json_field_reader.h"
#include "engine/data/load_error.h"
#include "engine/scene/layers.h"
#include "engine/scene/resources.h"
#include "engine/scene/template_instancer.h"

namespace engine {
namespace {

using nlohmann::json;

const char* const kNodeKeys[] = {"name", "active", "layer", "tag", "position", "rotation", "scale",
                                 "components", "children", "template", "overrides"};
// An override can change a node but not its structure: "children", "template" and "overrides" are
// missing here, so using one of them is an error. "components" is an object keyed by type in an
// override, not the list a node has.
const char* const kOverrideKeys[] = {"components", "active", "position", "rotation", "scale", "layer", "tag", "name"};

// The numbers go through a local array first, so out keeps its old value when an element is
// refused.
bool ReadVec3(const json& v, Vec3& out) {
    if (!v.is_array() || v.size() != 3) return false;
    float x[3];
    for (size_t i = 0; i < 3; ++i) {
        if (!ReadFloat(v[i], x[i])) return false;
    }
    out = {x[0], x[1], x[2]};
    return true;
}

// The properties of a node object, checked; a document's root takes no "name", being named
// after its path.
PreparedProperties ReadProperties(const json& j, const std::string& file, const std::string& pointer) {
    // A field missing from the JSON stays nullopt, which keeps "active": false apart from no
    // "active" at all.
    PreparedProperties p;
    if (auto v = j.find("name"); v != j.end() && !pointer.empty()) {
        if (!v->is_string() || v->get<std::string>().empty()) throw LoadError(file, pointer + "/name", "a non-empty text");
        p.name = v->get<std::string>();
    }
    if (auto v = j.find("active"); v != j.end()) {
        if (!v->is_boolean()) throw LoadError(file, pointer + "/active", "a boolean");
        p.active = v->get<bool>();
    }
    if (auto v = j.find("layer"); v != j.end()) {
        // A value that is not a string becomes nullopt just as an unknown layer name does, so both
        // end in the one error below.
        auto index = v->is_string() ? Layers::IndexOf(v->get<std::string>()) : std::nullopt;
        if (!index) throw LoadError(file, pointer + "/layer", "a layer name such as \"Default\" or \"StageFloor\"");
        p.layer = *index;
    }
    if (auto v = j.find("tag"); v != j.end()) {
        if (!v->is_string()) throw LoadError(file, pointer + "/tag", "a text");
        p.tag = v->get<std::string>();
    }
    if (auto v = j.find("position"); v != j.end()) {
        Vec3 position;
        if (!ReadVec3(*v, position)) throw LoadError(file, pointer + "/position", "a list of 3 finite numbers");
        p.position = position;
    }
    if (auto v = j.find("rotation"); v != j.end()) {
        Quat q;
        if (!ReadRotation(*v, q)) throw LoadError(file, pointer + "/rotation", "[x, y, z] in degrees or a quaternion [x, y, z, w]");
        p.rotation = q;
    }
    if (auto v = j.find("scale"); v != j.end()) {
        // A single number stands for all three axes: 2 gives (2, 2, 2), the same as [2, 2, 2].
        Vec3 s;
        float uniform = 0.0f;
        if (ReadFloat(*v, uniform)) s = Vec3(uniform);
        else if (!ReadVec3(*v, s)) throw LoadError(file, pointer + "/scale", "a number or a list of 3 numbers");
        p.scale = s;
    }
    return p;
}

std::string TooDeep() {
    return "nodes nested at most " + std::to_string(TemplateInstancer::kMaxDepth) + " deep, templates included";
}

std::string TooMany() {
    return "at most " + std::to_string(TemplateInstancer::kMaxNodes) + " nodes in one instance, templates included";
}

}  // namespace

// Counts of the template being prepared: its nodes, and how deep below its root they go.
struct TemplateCache::Walk {
    int rootDepth = 0;  // the depth of the template's root within the instance that asked for it
    int nodes = 0;
    int levels = 0;
};

TemplateCache::TemplateCache(Resources& resources) : _resources(resources) {}
TemplateCache::~TemplateCache() = default;

PreparedTemplate& TemplateCache::Prepare(std::string_view path, const std::string& referrer, int depth) {
    // A kept template is returned without a look at depth, so PrepareNode has to check that it
    // fits where it is placed. The map holds unique_ptrs, so the references handed out and the
    // placed pointers survive later insertions.
    if (auto it = _prepared.find(path); it != _prepared.end()) return *it->second;
    const std::string file = _resources.DisplayName(path);
    // A template enters _prepared after its whole tree is done, so a path still on this stack is
    // being placed somewhere inside itself. With A placing B and B placing A, the second request
    // for A throws with B as the referrer; without the check the recursion would run on to the
    // depth limit.
    if (std::find(_preparing.begin(), _preparing.end(), path) != _preparing.end()) {
        throw LoadError(referrer.empty() ? file : referrer, "", "a template that does not contain itself: \"" + std::string(path) + "\"");
    }
    if (!_resources.Exists(path)) {
        if (referrer.empty()) throw LoadError(file, "", "an existing template file");
        throw LoadError(referrer, "", "an existing template, not \"" + std::string(path) + "\"");
    }
    const json& document = _resources.Json(path);
    if (!document.is_object()) throw LoadError(file, "", "a node object");

    auto prepared = std::make_unique<PreparedTemplate>();
    prepared->path = std::string(path);
    prepared->file = file;
    Walk walk;
    walk.rootDepth = depth;
    _preparing.emplace_back(path);
    try {
        PrepareNode(document, file, "", prepared->root, depth, walk);
    } catch (...) {
        // The entry has to go on failure too, or a later request for this path would be refused as
        // a template containing itself.
        _preparing.pop_back();
        throw;
    }
    _preparing.pop_back();
    prepared->depth = walk.levels;
    prepared->nodes = walk.nodes;
    return *_prepared.emplace(std::string(path), std::move(prepared)).first->second;
}

void TemplateCache::PrepareNode(const json& j, const std::string& file, const std::string& pointer, PreparedNode& out,
                                int depth, Walk& walk) {
    if (!j.is_object()) throw LoadError(file, pointer, "a node object");
    // Depth counts from 0 at the root of the outermost instance, so the deepest node that passes
    // is at kMaxDepth - 1.
    if (depth >= TemplateInstancer::kMaxDepth) throw LoadError(file, pointer, TooDeep());
    // The node is counted before its content is read, and exactly kMaxNodes nodes still pass.
    if (++walk.nodes > TemplateInstancer::kMaxNodes) throw LoadError(file, pointer, TooMany());
    // The depth runs on from the instance that asked, so the depth of this template's root is
    // taken off: with the root at 3, a node at 5 is on level 3.
    walk.levels = std::max(walk.levels, depth - walk.rootDepth + 1);
    // An unknown key is an error and is not ignored, so a misspelled "positon" is reported at its
    // place instead of having no effect.
    for (const auto& [key, value] : j.items()) {
        if (std::find(std::begin(kNodeKeys), std::end(kNodeKeys), key) == std::end(kNodeKeys)) {
            throw LoadError(file, pointer + "/" + JsonPointerEscape(key), "a node field, not \"" + key + "\"");
        }
    }
    out.pointer = pointer;

    if (auto t = j.find("template"); t != j.end()) {
        if (!t->is_string()) throw LoadError(file, pointer + "/template", "a template path");
        try {
            // The placed template's root is a level below the node that places it.
            out.placed = &Prepare(t->get<std::string>(), file, depth + 1);
        } catch (LoadError& error) {
            // Prepare reports a missing template, or one that would contain itself, against the
            // referrer with an empty pointer. The "template" field that named it is known here, so
            // its place is filled in. A fault inside the placed file carries that file's name and
            // passes through unchanged.
            if (error.file == file && error.pointer.empty()) throw LoadError(file, pointer + "/template", error.expected);
            throw;
        }
        // Prepared before, elsewhere: its size still counts here.
        if (depth + out.placed->depth >= TemplateInstancer::kMaxDepth) throw LoadError(file, pointer, TooDeep());
        // The placing node was counted above and the placed nodes come on top of it: a node
        // placing a template of 5 nodes adds 6 in all.
        walk.nodes += out.placed->nodes;
        if (walk.nodes > TemplateInstancer::kMaxNodes) throw LoadError(file, pointer, TooMany());
        walk.levels = std::max(walk.levels, depth - walk.rootDepth + out.placed->depth);
        out.properties = ReadProperties(j, file, pointer);
        if (auto o = j.find("overrides"); o != j.end()) PrepareOverrides(*o, file, pointer + "/overrides", out);
    } else {
        if (j.contains("overrides")) throw LoadError(file, pointer + "/overrides", "overrides only on a template instance");
        out.properties = ReadProperties(j, file, pointer);
    }
    // Reached with or without a "template", so a placing node can also carry components and
    // children of its own.
    if (auto c = j.find("components"); c != j.end()) PrepareComponents(*c, file, pointer + "/components", out);
    if (auto c = j.find("children"); c != j.end()) {
        const std::string at = pointer + "/children";
        if (!c->is_array()) throw LoadError(file, at, "a list of nodes");
        // Counted before building, so an absurd list is refused at once.
        if (c->size() > size_t(TemplateInstancer::kMaxNodes - walk.nodes)) throw LoadError(file, at, TooMany());
        // The subtraction above cannot wrap as a size_t, because walk.nodes was held to kMaxNodes
        // on the way here. The list has passed on its own length; nodes nested deeper are counted
        // as the recursion reaches them.
        out.children.resize(c->size());
        for (size_t i = 0; i < c->size(); ++i) {
            PrepareNode((*c)[i], file, at + "/" + std::to_string(i), out.children[i], depth + 1, walk);
        }
    }
}

void TemplateCache::PrepareComponents(const json& list, const std::string& file, const std::string& pointer,
                                      PreparedNode& out) {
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
        PreparedComponent& component = out.components.emplace_back();
        component.type = type->get<std::string>();
        // The factory is looked up once and its address kept, so a null pointer has to be refused
        // here, before an instance tries to call it.
        component.create = TypeRegistry::ComponentFactoryOf(component.type);
        if (!component.create) throw LoadError(file, at + "/type", "a known component type, not \"" + component.type + "\"");
        component.pointer = at;
        if (auto e = entry.find("enabled"); e != entry.end()) {
            if (!e->is_boolean()) throw LoadError(file, at + "/enabled", "a boolean");
            component.enabled = e->get<bool>();
        }
        // The content of "fields" is not checked here, not even for being an object; just its
        // address and place are noted. An empty "fields" still sets the optional, unlike a missing
        // one.
        if (auto f = entry.find("fields"); f != entry.end()) {
            component.fields.emplace();
            component.fields->json = &*f;
            component.fields->pointer = at + "/fields";
        }
    }
}

void TemplateCache::PrepareOverrides(const json& overrides, const std::string& file, const std::string& pointer,
                                     PreparedNode& out) {
    if (!overrides.is_object()) throw LoadError(file, pointer, "an object of overrides keyed by node path");
    // nlohmann::json sorts object keys by default, so the overrides are stored in key order, not
    // in the order of the file.
    for (const auto& [path, override] : overrides.items()) {
        // Escaping keeps a path with slashes as one token of the JSON pointer: "Arm/Hand" becomes
        // "Arm~1Hand".
        const std::string at = pointer + "/" + JsonPointerEscape(path);
        if (!override.is_object()) throw LoadError(file, at, "an object of node fields");
        for (const auto& [key, value] : override.items()) {
            if (std::find(std::begin(kOverrideKeys), std::end(kOverrideKeys), key) == std::end(kOverrideKeys)) {
                throw LoadError(file, at + "/" + JsonPointerEscape(key), "an overridable node field, not \"" + key + "\"");
            }
        }
        PreparedOverride& prepared = out.overrides.emplace_back();
        prepared.path = path;
        prepared.pointer = at;
        // The pointer is not empty here, so ReadProperties reads a "name", which it skips for a
        // document's root.
        prepared.properties = ReadProperties(override, file, at);
        auto components = override.find("components");
        if (components == override.end()) continue;
        if (!components->is_object()) throw LoadError(file, at + "/components", "an object of fields keyed by component type");
        for (const auto& [type, fields] : components->items()) {
            PreparedOverride::ComponentFields& entry = prepared.components.emplace_back();
            entry.type = type;
            // The name fields refers to the value inside the document, not to a copy made by the
            // loop, so its address stays good afterwards. Unlike in PrepareComponents, the type is
            // not looked up in the registry, so an unknown one does not fail at this point.
            entry.fields.json = &fields;
            entry.fields.pointer = at + "/components/" + JsonPointerEscape(type);
        }
    }
}

}  // namespace engine
