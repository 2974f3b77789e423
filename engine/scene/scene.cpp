/*
 * Keeps a tree of nodes with their components and takes those components from creation to removal.
 * Register enters a new component in the scene's lists, RunLifecycle injects and wakes it,
 * RunStarts starts it and RunHook passes the per-frame calls on. Destroy only marks and queues,
 * and FlushDestroyed later ends and frees what was queued. Nodes own the components while the
 * lists hold plain pointers, so an ended component must leave the lists before its node frees it.
 */
#include "engine/scene/scene.h"

#include <algorithm>

#include "engine/scene/resources.h"
#include "engine/scene/template_instancer.h"

namespace engine {

Scene::Scene(std::string name, Resources& resources, const Container* parentContainer)
    : _name(std::move(name)), _resources(resources), _container(parentContainer),
      _root(std::make_unique<Node>(*this, "")) {}

Scene::~Scene() {
    // Set before any hook runs, so a FlushDestroyed reached from OnDisable or OnDestroy returns at
    // once.
    _tearingDown = true;
    // Components end before the systems they may still talk to.
    for (Component* c : std::vector<Component*>(_components)) EndComponent(*c);
    // The loop above walks a copy because a hook may change the list. The lists are emptied before
    // the tree goes, as their pointers would dangle afterwards.
    _components.clear();
    for (HookList& list : _hooks) list.items.clear();
    _unstarted.clear();
    _pendingNodes.clear();
    _pendingComponents.clear();
    _root.reset();
    _systems.clear();
}

Node& Scene::CreateNode(std::string name, Node* parent) {
    Node& target = parent ? *parent : *_root;
    Node& node = target.AddChild(std::make_unique<Node>(*this, std::move(name)));
    // Taken from the parent, so a node made under an inactive parent is inactive in the hierarchy
    // from the start.
    node._activeInHierarchy = target._activeInHierarchy;
    return node;
}

Node& Scene::Instantiate(std::string_view templatePath, Node* parent) {
    std::vector<Component*> created;
    Node& node = TemplateInstancer(*this).Instantiate(templatePath, parent ? *parent : *_root, created);
    RunLifecycle(created);
    return node;
}

Node& Scene::Instantiate(std::string_view templatePath, Node* parent, const Vec3& worldPosition) {
    std::vector<Component*> created;
    Node& node = TemplateInstancer(*this).Instantiate(templatePath, parent ? *parent : *_root, created);
    // Placed before RunLifecycle, so Awake and OnEnable already see the final position.
    node.SetPosition(worldPosition);
    RunLifecycle(created);
    return node;
}

Node& Scene::Build(std::string_view templatePath) {
    std::vector<Component*> created;
    Node& node = TemplateInstancer(*this).Instantiate(templatePath, *_root, created);
    // Comes after the build and so wins over a name the template gave its top node.
    node.SetName(_name);
    for (Component* c : created) {
        if (auto* installer = dynamic_cast<Installer*>(c)) installer->InstallBindings(_container);
    }
    RunLifecycle(created);
    return node;
}

// A component enters every hook list at first; RunHook drops it from a list once isIdle says that
// hook does nothing.
void Scene::Register(Component& component) {
    _components.push_back(&component);
    for (HookList& list : _hooks) list.items.push_back(&component);
    _unstarted.push_back(&component);
    StructureChanged();
}

// Goes over the whole batch three times, so all are injected before the first Awake, and the Awake
// pass is over before the first OnEnable.
void Scene::RunLifecycle(const std::vector<Component*>& created) {
    for (Component* c : created) c->Inject(_container);
    for (Component* c : created) {
        if (c->_destroyed) continue;
        c->_awake = true;
        c->Awake();
    }
    for (Component* c : created) {
        if (c->_destroyed || c->_enableCalled || !c->isActiveAndEnabled()) continue;
        // Set before the call, so a component ended inside its own OnEnable still gets the
        // matching OnDisable from EndComponent.
        c->_enableCalled = true;
        c->OnEnable();
    }
}

// Marks the whole subtree but queues only its top. Destroying a parent and then its child queues
// the parent alone; in the other order both are queued, and FlushDestroyed drops the child. The
// hidden root is refused.
void Scene::Destroy(Node& node) {
    if (node._destroyPending || &node == _root.get()) return;
    struct Marker {
        static void Mark(Node& n) {
            n._destroyPending = true;
            for (auto& c : n._components) c->_destroyPending = true;
            for (auto& child : n._children) Mark(*child);
        }
    };
    Marker::Mark(node);
    _pendingNodes.push_back(&node);
}

void Scene::Destroy(Component& component) {
    if (component._destroyPending) return;
    component._destroyPending = true;
    _pendingComponents.push_back(&component);
}

// A pass reads its list afresh at each step: a failed template build inside a hook takes its
// components out at once.
void Scene::RunStarts() {
    // Fixed up front, so components added by a Start wait for the next call: with 3 unstarted and
    // one added meanwhile, indices 0 to 2 run and index 3 stays.
    const size_t count = _unstarted.size();
    bool started = false;
    for (size_t i = 0; i < count && i < _unstarted.size(); ++i) {
        Component* c = _unstarted[i];
        if (c->_started || !c->_awake || c->_destroyed || !c->isActiveAndEnabled()) continue;
        c->_started = true;
        started = true;
        c->Start();
    }
    // Components skipped as inactive or not yet awake stay listed and are tried again next time.
    if (started) std::erase_if(_unstarted, [](const Component* c) { return c->_started; });
}

// Calls one hook on the components of its list that are live, started (or only awake, for the
// end of the frame) and active, then drops those whose hook turned out idle.
template <class Call>
void Scene::RunHook(Component::FrameHook hook, Call call) {
    HookList& list = _hooks[hook];
    const bool awakeIsEnough = hook == Component::kEndOfFrameHook;
    const size_t count = list.items.size();
    for (size_t i = 0; i < count && i < list.items.size(); ++i) {
        Component* c = list.items[i];
        if ((awakeIsEnough ? c->_awake : c->_started) && !c->_destroyed && c->isActiveAndEnabled()) call(*c);
    }
    // Erasing waits until the loop is over, since removal during it would shift the indices and
    // skip a component.
    if (!list.idleFound) return;
    list.idleFound = false;
    std::erase_if(list.items, [hook](const Component* c) { return c->isIdle(hook); });
}

void Scene::RunFixedStep(float dt) {
    // Goes by index because a step may create a system through System<T>(), and the growing vector
    // would invalidate iterators.
    for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->FixedStep(dt);
    RunHook(Component::kFixedUpdateHook, [dt](Component& c) { c.FixedUpdate(dt); });
}

void Scene::RunUpdate(float dt) {
    // Starting comes first, so a component can get its first Update in the same call as its Start.
    RunStarts();
    RunHook(Component::kUpdateHook, [dt](Component& c) { c.Update(dt); });
}

void Scene::RunLateUpdate(float dt) {
    RunHook(Component::kLateUpdateHook, [dt](Component& c) { c.LateUpdate(dt); });
}

void Scene::RunEndOfFrame() {
    RunHook(Component::kEndOfFrameHook, [](Component& c) { c.OnEndOfFrame(); });
    for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->EndOfFrame();
}

void Scene::ForgetDestroyed() {
    // Reads the flag through each pointer, so ended components must still be allocated when this
    // runs.
    const auto ended = [](const Component* c) { return c->_destroyed; };
    std::erase_if(_components, ended);
    for (HookList& list : _hooks) std::erase_if(list.items, ended);
    std::erase_if(_unstarted, ended);
}

// Ends a component once, without freeing it. Both flags change before the hook they guard, so a
// nested call from OnDisable does not repeat it, and one from OnDestroy returns at the top. A
// component that was never woken gets no OnDestroy.
void Scene::EndComponent(Component& c) {
    if (c._destroyed) return;
    if (c._enableCalled) {
        c._enableCalled = false;
        c.OnDisable();
    }
    c._destroyed = true;
    c._destroyPending = true;
    StructureChanged();
    if (c._awake) c.OnDestroy();
    _componentsRemoved = true;
}

void Scene::DestroyNow(Component& component) {
    EndComponent(component);
    Node& node = *component._node;
    ForgetDestroyed();
    auto& list = node._components;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &component; }),
               list.end());
}

// Ends the whole subtree, parents before children, before any of it is freed; the detached tree
// goes when owned leaves scope. The node must have a parent, so this cannot take the root.
void Scene::DestroyNow(Node& node) {
    struct Ender {
        static void End(Scene& scene, Node& n) {
            for (size_t i = 0; i < n._components.size(); ++i) scene.EndComponent(*n._components[i]);
            for (size_t i = 0; i < n._children.size(); ++i) End(scene, *n._children[i]);
        }
    };
    Ender::End(*this, node);
    ForgetDestroyed();
    std::unique_ptr<Node> owned = node._parent->DetachChild(node);
}

void Scene::FlushDestroyed() {
    if (_tearingDown) return;
    // Hooks run below may queue more destruction, so this repeats until both queues stay empty.
    // Swapping the queues out keeps the lists being walked unchanged.
    while (!_pendingComponents.empty() || !_pendingNodes.empty()) {
        std::vector<Component*> components;
        components.swap(_pendingComponents);
        std::vector<Node*> nodes;
        nodes.swap(_pendingNodes);
        // A node whose ancestor also goes is removed with that ancestor.
        std::vector<Node*> tops;
        for (Node* n : nodes) {
            bool covered = false;
            for (Node* a = n->_parent; a && !covered; a = a->_parent) {
                covered = std::find(nodes.begin(), nodes.end(), a) != nodes.end();
            }
            if (!covered) tops.push_back(n);
        }
        for (Component* c : components) {
            // A component on a node that is going too is left to that node's removal.
            if (!c->_destroyed && !c->_node->_destroyPending) DestroyNow(*c);
        }
        for (Node* n : tops) DestroyNow(*n);
    }
    if (_componentsRemoved) {
        ForgetDestroyed();
        _componentsRemoved = false;
    }
}

}  // namespace engine
