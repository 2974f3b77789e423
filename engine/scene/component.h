#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/data/field_visitor.h"

namespace engine {

class Node;
class Scene;
class Container;
class Collider;

// Base of everything attached to a node. Hooks default to nothing; the scene calls them. A
// per-frame hook a type leaves as it is here marks itself idle when first called, and the scene
// stops calling it on that component.
class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Authored fields, for loading, inspection and tests.
    virtual void Reflect(FieldVisitor&) {}
    // Take what the component needs from the container; runs before Awake.
    virtual void Inject(Container&) {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void FixedUpdate(float) { MarkIdle(kFixedUpdateHook); }
    virtual void Update(float) { MarkIdle(kUpdateHook); }
    virtual void LateUpdate(float) { MarkIdle(kLateUpdateHook); }
    virtual void OnEndOfFrame() { MarkIdle(kEndOfFrameHook); }
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnDestroy() {}

    Node& node() const { return *_node; }
    Scene& scene() const;
    const std::string& typeName() const { return _typeName; }
    // Where a template authored this component: its file and JSON pointer; empty for one added
    // by code. Lets a rule that spans several components name the place to mend.
    const std::string& authoredFile() const { return _authoredFile; }
    const std::string& authoredPointer() const { return _authoredPointer; }

    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool isAwake() const { return _awake; }
    bool isDestroyPending() const { return _destroyPending; }
    bool isDestroyed() const { return _destroyed; }  // ended by the scene, awaiting removal

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

private:
    friend class Node;
    friend class Scene;
    friend class TemplateInstancer;

    enum FrameHook : uint8_t { kFixedUpdateHook, kUpdateHook, kLateUpdateHook, kEndOfFrameHook, kFrameHooks };
    void MarkIdle(FrameHook hook);
    bool isIdle(FrameHook hook) const { return _idleHooks & (1u << hook); }

    Node* _node = nullptr;
    std::string _typeName;
    std::string _authoredFile;
    std::string _authoredPointer;
    bool _enabled = true;
    bool _awake = false;
    bool _started = false;
    bool _enableCalled = false;  // OnEnable ran and OnDisable has not yet
    bool _destroyPending = false;
    bool _destroyed = false;
    uint8_t _idleHooks = 0;  // one bit per FrameHook
};

}  // namespace engine
