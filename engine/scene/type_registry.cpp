/*
 * Holds factories for components and assets by name, and the name of each registered C++ type. The
 * registration macros fill it during static initialization, and all functions share the one
 * Registry behind Instance.
 */
#include "engine/scene/type_registry.h"

#include <map>
#include <unordered_map>

namespace engine {
namespace {

struct Registry {
    std::map<std::string, TypeRegistry::ComponentFactory, std::less<>> components;
    std::map<std::string, TypeRegistry::AssetFactory, std::less<>> assets;
    std::unordered_map<std::type_index, std::string> names;
};

// Built on first use, because static initializers in different source files run in no fixed order
// and any of them may register first.
Registry& Instance() {
    static Registry registry;
    return registry;
}

}  // namespace

// Stores the name by type before moving it into the factory map. A repeated name replaces the
// earlier factory. The result gives the macro a value to initialize its static with.
bool TypeRegistry::AddComponent(std::string name, std::type_index type, ComponentFactory factory) {
    Instance().names[type] = name;
    Instance().components[std::move(name)] = std::move(factory);
    return true;
}

bool TypeRegistry::AddAsset(std::string name, std::type_index type, AssetFactory factory) {
    Instance().names[type] = name;
    Instance().assets[std::move(name)] = std::move(factory);
    return true;
}

std::unique_ptr<Component> TypeRegistry::CreateComponent(std::string_view name) {
    auto& map = Instance().components;
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second();
}

const TypeRegistry::ComponentFactory* TypeRegistry::ComponentFactoryOf(std::string_view name) {
    auto& map = Instance().components;
    auto it = map.find(name);
    // The address stays good as more types register, since std::map does not move its elements.
    return it == map.end() ? nullptr : &it->second;
}

std::unique_ptr<Asset> TypeRegistry::CreateAsset(std::string_view name) {
    auto& map = Instance().assets;
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second();
}

std::string TypeRegistry::NameOf(std::type_index type) {
    auto it = Instance().names.find(type);
    return it == Instance().names.end() ? std::string() : it->second;
}

// The names come out sorted, as the map keeps its keys in order.
std::vector<std::string> TypeRegistry::ComponentNames() {
    std::vector<std::string> names;
    for (const auto& [name, factory] : Instance().components) names.push_back(name);
    return names;
}

}  // namespace engine
