#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

class Scene;

// A named object of the scene tree: transform, active flag, layer, tag, children and components.
class Node {
public:
    Node(Scene& scene, std::string name);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    Scene& scene() const { return *_scene; }
    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    // Path from the scene's top, names joined by "/".
    std::string Path() const;

    // Hierarchy
    Node* parent() const;  // nullptr for a top-level node
    size_t childCount() const { return _children.size(); }
    Node& child(size_t index) const { return *_children[index]; }
    const std::vector<std::unique_ptr<Node>>& children() const { return _children; }
    int siblingIndex() const;
    void SetParent(Node* parent, bool worldPositionStays = true);
    // Relative path: "A/B", "..", "../C", "." or "" (this node).
    Node* Find(std::string_view path) const;

    // Activity
    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    bool isDestroyPending() const { return _destroyPending; }

    int layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }
    const std::string& tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }

    // Transform: local values are authored; world values derive from the parents.
    const Vec3& localPosition() const { return _localPosition; }
    const Quat& localRotation() const { return _localRotation; }
    const Vec3& localScale() const { return _localScale; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    void SetLocalPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetPositionAndRotation(const Vec3& p, const Quat& q);
    const Mat4& localToWorld() const;
    Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    Vec3 TransformPoint(const Vec3& p) const { return Vec3(localToWorld() * Vec4(p, 1.0f)); }
    Vec3 InverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocal() * Vec4(p, 1.0f)); }
    // Grows whenever the world transform may have changed: this node's or an ancestor's local
    // transform was set, or one of them moved to another parent. Equal stamps mean an equal
    // world transform, so a system can skip a node without working out any matrix.
    uint64_t poseStamp() const {
        uint64_t stamp = _poseStamp;
        for (const Node* n = _parent; n; n = n->_parent) stamp = std::max(stamp, n->_poseStamp);
        return stamp;
    }
    Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }

    // Components. AddComponent on a node of a running scene injects, wakes and enables at once.
    template <class T>
    T& AddComponent() {
        auto owned = std::make_unique<T>();
        T& component = *owned;
        AttachComponent(std::move(owned), {});
        return component;
    }
    // The same, with setup run on the new component before it is injected and woken, the way
    // a template's authored fields are in place before Awake.
    template <class T, class Setup>
    T& AddComponent(Setup&& setup) {
        auto owned = std::make_unique<T>();
        T& component = *owned;
        std::vector<Component*> created;
        AttachComponent(std::move(owned), {}, &created);
        setup(component);
        RunLifecycleOf(created);
        return component;
    }
    Component& AddComponent(std::string_view typeName);  // throws LoadError for an unknown type
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components) {
            if (c->_destroyed) continue;
            if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
        }
        return nullptr;
    }
    // Depth first, parent before children, children in order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (T* mine = GetComponent<T>()) return mine;
        for (const auto& child : _children) {
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n && n->_parent; n = n->_parent) {
            if (T* found = n->GetComponent<T>()) return found;
        }
        return nullptr;
    }

private:
    friend class Scene;
    friend class Component;
    friend class TemplateInstancer;

    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !_activeInHierarchy) return;
        for (const auto& c : _components) {
            if (c->_destroyed) continue;
            if (auto* typed = dynamic_cast<T*>(c.get())) found.push_back(typed);
        }
        for (const auto& child : _children) child->CollectInChildren(found, includeInactive);
    }

    void RunLifecycleOf(const std::vector<Component*>& created);
    // Adds a component; the lifecycle runs now unless the caller collects it for later.
    void AttachComponent(std::unique_ptr<Component> component, std::string typeName,
                         std::vector<Component*>* deferred = nullptr);
    void RefreshActive(bool notify);
    void MarkWorldDirty();
    void LocalTransformChanged();
    Node& AddChild(std::unique_ptr<Node> child);
    std::unique_ptr<Node> DetachChild(Node& child);

    Scene* _scene;
    std::string _name;
    Node* _parent = nullptr;  // the scene's hidden top node for top-level nodes
    std::vector<std::unique_ptr<Node>> _children;
    std::vector<std::unique_ptr<Component>> _components;

    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroyPending = false;
    int _layer = 0;
    std::string _tag;

    Vec3 _localPosition{0.0f};
    Quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 _localScale{1.0f};
    mutable Mat4 _localToWorld{1.0f};
    mutable bool _worldDirty = true;
    uint64_t _poseStamp;  // when this node's own transform or parent last changed
};

template <class T> T* Component::GetComponent() const { return _node->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return _node->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const { return _node->GetComponentInParent<T>(); }

}  // namespace engine
