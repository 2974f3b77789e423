#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"
#include "engine/scene/field_tape.h"
#include "engine/scene/type_registry.h"

namespace engine {

class Resources;
struct PreparedTemplate;

// Authored fields of one component: the JSON object (owned by Resources, read on the first
// instance, which checks it) and the tape it then leaves for the instances after.
struct PreparedFields {
    const nlohmann::json* json = nullptr;
    std::string pointer;
    FieldTape tape;
    bool recorded = false;  // the tape was tried, after the JSON read without fault once
    bool taped = false;     // and it plays: later instances use it
};

// Node properties as authored on a node or in an override, already decoded.
struct PreparedProperties {
    std::optional<std::string> name;
    std::optional<bool> active;
    std::optional<int> layer;
    std::optional<std::string> tag;
    std::optional<Vec3> position;
    std::optional<Quat> rotation;
    std::optional<Vec3> scale;
};

struct PreparedComponent {
    std::string type;
    const TypeRegistry::ComponentFactory* create = nullptr;
    std::string pointer;  // the component's place in its file
    std::optional<bool> enabled;
    std::optional<PreparedFields> fields;
};

// The overrides of one node path of a placed template; the path is looked up on each instance.
struct PreparedOverride {
    struct ComponentFields {
        std::string type;
        PreparedFields fields;
    };
    std::string path;
    std::string pointer;
    PreparedProperties properties;
    std::vector<ComponentFields> components;
};

struct PreparedNode {
    std::string pointer;
    PreparedProperties properties;
    PreparedTemplate* placed = nullptr;  // the template this node places, with its overrides
    std::vector<PreparedOverride> overrides;
    std::vector<PreparedComponent> components;
    std::vector<PreparedNode> children;
};

// A template document checked and walked once: what instancing it builds, without the JSON's
// keys to look up, paths to resolve or names to find in the type registry.
struct PreparedTemplate {
    std::string path;  // the resource path, which names the root
    std::string file;  // the file, as messages name it
    PreparedNode root;
    int depth = 0;  // levels of nodes of one instance, placed templates included
    int nodes = 0;  // nodes one instance builds, as the instancer's limit counts them
};

// The templates of a content folder, prepared on first use and kept for the run beside the
// documents they come from. Preparing checks what the instancer checked as it built: node
// fields, component types, the templates placed (none containing itself) and the limits of
// depth and size; a template that does not prepare throws the LoadError and is not kept.
class TemplateCache {
public:
    explicit TemplateCache(Resources& resources);
    ~TemplateCache();
    TemplateCache(const TemplateCache&) = delete;
    TemplateCache& operator=(const TemplateCache&) = delete;

    PreparedTemplate& Get(std::string_view path) { return Prepare(path, "", 0); }

private:
    struct Walk;
    PreparedTemplate& Prepare(std::string_view path, const std::string& referrer, int depth);
    void PrepareNode(const nlohmann::json& j, const std::string& file, const std::string& pointer, PreparedNode& out,
                     int depth, Walk& walk);
    void PrepareComponents(const nlohmann::json& list, const std::string& file, const std::string& pointer,
                           PreparedNode& out);
    void PrepareOverrides(const nlohmann::json& overrides, const std::string& file, const std::string& pointer,
                          PreparedNode& out);

    Resources& _resources;
    std::map<std::string, std::unique_ptr<PreparedTemplate>, std::less<>> _prepared;
    std::vector<std::string> _preparing;  // the chain being prepared, to refuse a template containing itself
};

}  // namespace engine
