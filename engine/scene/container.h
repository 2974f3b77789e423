#pragma once
#include <typeindex>
#include <unordered_map>

namespace engine {

class Component;

// Holds one instance per type for the components that declare them in Inject().
// A scene's container falls back to the application's for what it lacks.
class Container {
public:
    explicit Container(const Container* parent = nullptr) : _parent(parent) {}

    // Registers instance under T, replacing an earlier registration of T.
    template <class T>
    void Register(T& instance) {
        _instances[std::type_index(typeid(T))] = &instance;
    }

    template <class T>
    void Unregister() {
        _instances.erase(std::type_index(typeid(T)));
    }

    // The instance registered under T, or nullptr.
    template <class T>
    T* Resolve() const {
        auto it = _instances.find(std::type_index(typeid(T)));
        if (it != _instances.end()) return static_cast<T*>(it->second);
        return _parent ? _parent->Resolve<T>() : nullptr;
    }

    // The instance registered under T for component, which cannot work without it: a missing
    // one is a LoadError naming the component, its node and the type.
    template <class T>
    T& Require(const Component& component) const {
        if (T* instance = Resolve<T>()) return *instance;
        Missing(component, std::type_index(typeid(T)));
    }

private:
    [[noreturn]] static void Missing(const Component& component, std::type_index type);

    const Container* _parent;
    std::unordered_map<std::type_index, void*> _instances;
};

}  // namespace engine
