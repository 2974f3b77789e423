#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_system.h"

namespace engine {

class Resources;

// Builds the bindings of a scene's container before any of the scene's components is injected.
// Installer components on a scene template run first, in tree order.
class Installer : public Component {
public:
    virtual void InstallBindings(Container& container) = 0;
};

// The tree of nodes being played, its container and its systems.
class Scene {
public:
    Scene(std::string name, Resources& resources, const Container* parentContainer = nullptr);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return _name; }
    Resources& resources() const { return _resources; }
    Container& container() { return _container; }

    // The hidden top node; the scene's top-level nodes are its children.
    Node& root() { return *_root; }
    Node* Find(std::string_view path) const { return _root->Find(path); }

    Node& CreateNode(std::string name, Node* parent = nullptr);
    // Instances a template under parent (the top when null): inject, Awake, OnEnable; Start follows.
    // Throws LoadError for content that does not load.
    Node& Instantiate(std::string_view templatePath, Node* parent = nullptr);
    Node& Instantiate(std::string_view templatePath, Node* parent, const Vec3& worldPosition);
    // Builds the scene's content from a template, its top node named after the scene: the
    // template's installers run before anything is injected.
    Node& Build(std::string_view templatePath);

    // Takes effect at the end of the frame; until then the object stays findable and subscribed.
    void Destroy(Node& node);
    void Destroy(Component& component);

    // Frame phases, in the order the frame loop calls them.
    void RunStarts();
    void RunFixedStep(float dt);
    void RunUpdate(float dt);
    void RunLateUpdate(float dt);
    void RunEndOfFrame();
    void FlushDestroyed();

    template <class T>
    T& System() {
        for (const auto& s : _systems) {
            if (auto* typed = dynamic_cast<T*>(s.get())) return *typed;
        }
        auto owned = std::make_unique<T>(*this);
        T& system = *owned;
        _systems.push_back(std::move(owned));
        return system;
    }
    template <class T>
    T* FindSystem() const {
        for (const auto& s : _systems) {
            if (auto* typed = dynamic_cast<T*>(s.get())) return typed;
        }
        return nullptr;
    }

    // The scene is being taken down: components end without hearing from each other.
    bool isTearingDown() const { return _tearingDown; }

    // Every live component, in creation order.
    const std::vector<Component*>& components() const { return _components; }

    // Grows whenever a node moves to another parent or a component is added or ended, so a
    // system can tell the tree kept its shape without walking it.
    uint64_t structureStamp() const { return _structureStamp; }

private:
    friend class Component;
    friend class Node;
    friend class TemplateInstancer;

    // The components a per-frame hook still goes to, in creation order. One whose hook turns out
    // idle leaves the list once that hook's pass is over.
    struct HookList {
        std::vector<Component*> items;
        bool idleFound = false;
    };

    void Register(Component& component);
    void RunLifecycle(const std::vector<Component*>& created);
    void DestroyNow(Node& node);
    void DestroyNow(Component& component);
    void EndComponent(Component& component);
    void StructureChanged() { ++_structureStamp; }
    void HookWentIdle(Component::FrameHook hook) { _hooks[hook].idleFound = true; }
    template <class Call>
    void RunHook(Component::FrameHook hook, Call call);
    // Takes ended components out of every list, before they are freed.
    void ForgetDestroyed();

    std::string _name;
    Resources& _resources;
    Container _container;
    std::unique_ptr<Node> _root;
    std::vector<Component*> _components;
    HookList _hooks[Component::kFrameHooks];
    std::vector<Component*> _unstarted;  // in creation order
    std::vector<Node*> _pendingNodes;
    std::vector<Component*> _pendingComponents;
    std::vector<std::unique_ptr<SceneSystem>> _systems;
    uint64_t _structureStamp = 0;
    bool _componentsRemoved = false;
    bool _tearingDown = false;
};

}  // namespace engine
