#pragma once
#include <string>
#include <vector>

#include "engine/data/asset.h"
#include "engine/data/field_visitor.h"
#include "engine/scene/scene.h"

namespace engine {
class Material;
}

namespace wirecity {

// A remote-feature group a tester can force: its name on the version label, and the feature
// states stored as "overrideTestGroup" ("1;0").
struct DebugABTestGroup {
    std::string groupName;
    std::string featuresList;

    void Reflect(engine::FieldVisitor& v) {
        v("groupName", groupName);
        v("featuresList", featuresList);
    }
};

// The debug panel's groups and the floor it lays for filming in front of a green screen; the
// material's "_Color" is the camera's background then.
class DebugConfig final : public engine::Asset {
public:
    std::vector<DebugABTestGroup> debugABTestGroups;
    engine::Material* greenscreenMaterial = nullptr;

    void Reflect(engine::FieldVisitor& v) override;
};

class DebugInstaller final : public engine::Installer {
public:
    DebugConfig* debugConfig = nullptr;

    void Reflect(engine::FieldVisitor& v) override { v("debugConfig", debugConfig); }
    void InstallBindings(engine::Container& container) override;
};

// The configuration assets the inspector lists, in order.
class ScriptableInspectorConfig final : public engine::Asset {
public:
    std::vector<engine::Asset*> configs;

    void Reflect(engine::FieldVisitor& v) override { v("configs", configs); }
};

}  // namespace wirecity
