#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/data/asset.h"
#include "engine/scene/component.h"

namespace engine {

// Creates components and configuration assets by the type names that content uses.
class TypeRegistry {
public:
    using ComponentFactory = std::function<std::unique_ptr<Component>()>;
    using AssetFactory = std::function<std::unique_ptr<Asset>()>;

    static bool AddComponent(std::string name, std::type_index type, ComponentFactory factory);
    static bool AddAsset(std::string name, std::type_index type, AssetFactory factory);

    static std::unique_ptr<Component> CreateComponent(std::string_view name);  // nullptr if unknown
    // The factory of a component type, kept for the run; nullptr if unknown.
    static const ComponentFactory* ComponentFactoryOf(std::string_view name);
    static std::unique_ptr<Asset> CreateAsset(std::string_view name);          // nullptr if unknown
    static std::string NameOf(std::type_index type);                           // "" if unknown
    static std::vector<std::string> ComponentNames();
};

}  // namespace engine

// At namespace scope in the class's .cpp file.
#define ENGINE_REGISTER_COMPONENT(Type)                                                            \
    [[maybe_unused]] static const bool Type##_registered_ = ::engine::TypeRegistry::AddComponent( \
        #Type, typeid(Type), [] { return std::unique_ptr<::engine::Component>(new Type()); })

#define ENGINE_REGISTER_ASSET(Type)                                                            \
    [[maybe_unused]] static const bool Type##_registered_ = ::engine::TypeRegistry::AddAsset( \
        #Type, typeid(Type), [] { return std::unique_ptr<::engine::Asset>(new Type()); })
