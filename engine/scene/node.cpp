/*
 * Keeps the tree of nodes, their transforms and the active state that decides when components are
 * enabled. Setting a local transform stamps the node and marks its subtree dirty; matrices are
 * rebuilt only when asked for, parents first. Active state is pushed down the tree at once by
 * RefreshActive. It shares the _enableCalled flag with SetEnabled, so OnEnable and OnDisable
 * alternate whichever of them caused the change.
 */
#include "engine/scene/node.h"

#include "engine/core/format.h"
#include "engine/data/load_error.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_registry.h"

namespace engine {
namespace {

uint64_t lastPoseStamp = 0;  // one clock for all nodes, so a stamp only ever grows

}  // namespace

Component* FindComponentOn(Node* node, bool (*matches)(const Component*)) {
    if (!node) return nullptr;
    for (const auto& c : node->components()) {
        if (!c->isDestroyPending() && matches(c.get())) return c.get();
    }
    return nullptr;
}

std::string NodePathOf(const Node* node) { return node ? node->Path() : std::string(); }
std::string ComponentNodePathOf(const Component* component) { return component ? component->node().Path() : std::string(); }

Scene& Component::scene() const { return _node->scene(); }

void Component::MarkIdle(FrameHook hook) {
    _idleHooks |= uint8_t(1u << hook);
    if (_node) _node->scene().HookWentIdle(hook);
}

bool Component::isActiveAndEnabled() const { return _enabled && _node && _node->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // Before Awake only the flag is stored, and no hook runs.
    if (!_awake || _destroyed) return;
    if (enabled && _node->activeInHierarchy() && !_enableCalled) {
        // Set before the hook runs, so a hook that changes the enabled or active state again does
        // not get a second OnEnable.
        _enableCalled = true;
        OnEnable();
    } else if (!enabled && _enableCalled) {
        _enableCalled = false;
        OnDisable();
    }
}

Node::Node(Scene& scene, std::string name) : _scene(&scene), _name(std::move(name)), _poseStamp(++lastPoseStamp) {}
Node::~Node() = default;

std::string Node::Path() const {
    // The root adds nothing to a path: a node B under A under the root gives "A/B", which Find on
    // the root resolves.
    if (!_parent) return {};
    std::string parentPath = _parent->Path();
    return parentPath.empty() ? _name : parentPath + "/" + _name;
}

// Hides the scene's root: a top-level node reports no parent although _parent is set.
Node* Node::parent() const { return _parent && _parent->_parent ? _parent : nullptr; }

int Node::siblingIndex() const {
    if (!_parent) return 0;
    for (size_t i = 0; i < _parent->_children.size(); ++i) {
        if (_parent->_children[i].get() == this) return int(i);
    }
    return -1;
}

// Links the child only. World matrices and active state still reflect its old place until the
// caller refreshes them, as SetParent does.
Node& Node::AddChild(std::unique_ptr<Node> child) {
    child->_parent = this;
    _children.push_back(std::move(child));
    return *_children.back();
}

std::unique_ptr<Node> Node::DetachChild(Node& child) {
    for (auto it = _children.begin(); it != _children.end(); ++it) {
        if (it->get() == &child) {
            // Ownership is moved out before the erase, which would otherwise destroy the node. A
            // caller that drops the result destroys it too.
            std::unique_ptr<Node> owned = std::move(*it);
            _children.erase(it);
            owned->_parent = nullptr;
            return owned;
        }
    }
    return nullptr;
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
    Node* target = parent ? parent : &_scene->root();
    if (target == _parent) return;
    // Walking up from the target also stops the root from being moved, as it is an ancestor of the
    // nodes in its tree.
    for (Node* n = target; n; n = n->_parent) {
        if (n == this) return;  // would make a cycle
    }
    // Read before detaching, because both depend on the old ancestors.
    const Vec3 worldPosition = position();
    const Quat worldRotation = rotation();
    std::unique_ptr<Node> owned = _parent->DetachChild(*this);
    target->AddChild(std::move(owned));
    LocalTransformChanged();
    _scene->StructureChanged();
    // Position and rotation are kept but scale is not: the local scale stays, so the world scale
    // follows the new parent.
    if (worldPositionStays) SetPositionAndRotation(worldPosition, worldRotation);
    // Comes last so that OnEnable and OnDisable see the new parent and the final pose.
    RefreshActive(true);
}

Node* Node::Find(std::string_view path) const {
    const Node* current = this;
    // Empty parts are skipped, so a leading slash does not make a path absolute. Going above the
    // root gives nullptr, and among children of the same name the first wins.
    for (const std::string& part : Split(path, '/')) {
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            current = current->_parent;
            if (!current) return nullptr;
            continue;
        }
        const Node* next = nullptr;
        for (const auto& child : current->_children) {
            if (child->_name == part) {
                next = child.get();
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Node*>(current);
}

void Node::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshActive(true);
}

void Node::RefreshActive(bool notify) {
    const bool parentActive = _parent ? _parent->_activeInHierarchy : true;
    const bool nowActive = _activeSelf && parentActive;
    // Children depend on this node only through this flag, so when it does not change the whole
    // subtree can be left alone.
    if (nowActive == _activeInHierarchy) return;
    _activeInHierarchy = nowActive;
    if (notify) {
        // Goes by index because a hook may add components, and the growing vector would invalidate
        // iterators.
        for (size_t i = 0; i < _components.size(); ++i) {
            Component& c = *_components[i];
            if (!c._awake || c._destroyed) continue;
            if (nowActive && c._enabled && !c._enableCalled) {
                c._enableCalled = true;
                c.OnEnable();
            } else if (!nowActive && c._enableCalled) {
                c._enableCalled = false;
                c.OnDisable();
            }
        }
    }
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->RefreshActive(notify);
}

void Node::MarkWorldDirty() {
    // Rebuilding a matrix cleans the ancestors first, so below a dirty node the descendants are
    // dirty already and the walk can stop.
    if (_worldDirty) return;
    _worldDirty = true;
    for (const auto& child : _children) child->MarkWorldDirty();
}

// The descendants' stamps follow through poseStamp(), so only this node's is set.
void Node::LocalTransformChanged() {
    _poseStamp = ++lastPoseStamp;
    // Cleared so that MarkWorldDirty does not return early on a node that was dirty before, and
    // reaches the children.
    _worldDirty = false;
    MarkWorldDirty();
}

void Node::SetLocalPosition(const Vec3& p) {
    _localPosition = p;
    LocalTransformChanged();
}

void Node::SetLocalRotation(const Quat& q) {
    // Kept at unit length, which the conversion to a matrix relies on to give a pure rotation.
    _localRotation = glm::normalize(q);
    LocalTransformChanged();
}

void Node::SetLocalScale(const Vec3& s) {
    _localScale = s;
    LocalTransformChanged();
}

void Node::SetLocalPositionAndRotation(const Vec3& p, const Quat& q) {
    _localPosition = p;
    _localRotation = glm::normalize(q);
    LocalTransformChanged();
}

const Mat4& Node::localToWorld() const {
    if (_worldDirty) {
        // Scale applies first, then rotation, then translation: with scale 2 and position (1, 0,
        // 0), the local point (1, 0, 0) lands at (3, 0, 0) in the parent.
        Mat4 local = glm::translate(Mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                     glm::scale(Mat4(1.0f), _localScale);
        _localToWorld = _parent ? _parent->localToWorld() * local : local;
        _worldDirty = false;
    }
    return _localToWorld;
}

Vec3 Node::position() const { return Vec3(localToWorld()[3]); }

// Multiplied up from the local rotations instead of being taken from the matrix, so scale does not
// distort it.
Quat Node::rotation() const { return _parent ? _parent->rotation() * _localRotation : _localRotation; }

Vec3 Node::lossyScale() const { return _parent ? _parent->lossyScale() * _localScale : _localScale; }

void Node::SetPosition(const Vec3& p) {
    // The point is brought into the parent's space: under an unrotated, unscaled parent at (5, 0,
    // 0), a world position of (7, 0, 0) becomes (2, 0, 0).
    SetLocalPosition(_parent ? Vec3(_parent->worldToLocal() * Vec4(p, 1.0f)) : p);
}

void Node::SetRotation(const Quat& q) {
    SetLocalRotation(_parent ? glm::inverse(_parent->rotation()) * q : q);
}

void Node::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    if (!_parent) return SetLocalPositionAndRotation(p, q);
    // Both parts are set in one call, so the node gets one new stamp and its subtree is walked
    // once.
    SetLocalPositionAndRotation(Vec3(_parent->worldToLocal() * Vec4(p, 1.0f)), glm::inverse(_parent->rotation()) * q);
}

void Node::AttachComponent(std::unique_ptr<Component> component, std::string typeName,
                           std::vector<Component*>* deferred) {
    Component& c = *component;
    // The node is set before the scene sees the component, whose scene() goes through it. The
    // reference c stays valid after the move, since only ownership changes hands.
    c._node = this;
    c._typeName = typeName.empty() ? TypeRegistry::NameOf(typeid(c)) : std::move(typeName);
    _components.push_back(std::move(component));
    _scene->Register(c);
    // With a list, the lifecycle is left to the caller, who can attach several components first
    // and then pass them together to RunLifecycleOf.
    if (deferred) {
        deferred->push_back(&c);
    } else {
        _scene->RunLifecycle({&c});
    }
}

void Node::RunLifecycleOf(const std::vector<Component*>& created) { _scene->RunLifecycle(created); }

Component& Node::AddComponent(std::string_view typeName) {
    std::unique_ptr<Component> component = TypeRegistry::CreateComponent(typeName);
    if (!component) throw LoadError("", "", "a known component type, not \"" + std::string(typeName) + "\"");
    Component& c = *component;
    AttachComponent(std::move(component), std::string(typeName));
    return c;
}

}  // namespace engine
