/*
 * Gives code that loads, shows or checks data one way to walk an object's fields without knowing
 * its type. The object's Reflect passes its fields by name to operator(), whose overloads pick the
 * matching Visit hook at compile time. Lists, maps and references are first wrapped in a small
 * adapter that lives on the stack for that one call, so a visitor must not keep it. Elements and
 * map values come back through operator(), which is how nested data reaches the same hooks. Values
 * are handed over by reference, so a visitor may read them or change them in place.
 */
#pragma once
#include <concepts>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "engine/data/asset.h"
#include "engine/data/enum_info.h"

namespace engine {

class Node;
class Component;
class FieldVisitor;

// Defined with the scene tree; used by reference slots.
Component* FindComponentOn(Node* node, bool (*matches)(const Component*));
std::string NodePathOf(const Node* node);
std::string ComponentNodePathOf(const Component* component);

// Selects the nested-object overload of operator() below: a type qualifies by having a Reflect
// member that accepts a FieldVisitor, with no base class needed.
template <class T>
concept Reflectable = requires(T& t, FieldVisitor& v) { t.Reflect(v); };

// Reference to an authored template by resource path ("prefabs/cable_medium").
struct TemplateRef {
    std::string path;
    // An empty path means no template; JsonFieldReader stores it for a JSON null.
    bool empty() const { return path.empty(); }
    friend bool operator==(const TemplateRef&, const TemplateRef&) = default;
};

// Type-erased access to one list field, so visitors can size and walk it.
class ListAccess {
public:
    virtual ~ListAccess() = default;
    virtual size_t Size() const = 0;
    // Elements below the smaller of the old and new size keep their values; added ones are
    // default-made. Earlier pointers to elements may dangle afterwards.
    virtual void Resize(size_t size) = 0;
    // The index must be below Size(), since the vector adapter does not check it.
    virtual void VisitElement(size_t index, FieldVisitor& visitor) = 0;
};

// Type-erased access to one map field keyed by text.
class MapAccess {
public:
    virtual ~MapAccess() = default;
    // Returns copies, so a caller may clear or extend the map while going through them.
    virtual std::vector<std::string> Keys() const = 0;
    virtual void Clear() = 0;
    // Visits the value under key, inserting a default one when absent.
    virtual void VisitValue(const std::string& key, FieldVisitor& visitor) = 0;
};

// Type-erased slot of a reference field: an asset by path, or a node/component by relative path.
class ReferenceSlot {
public:
    virtual ~ReferenceSlot() = default;
    virtual const char* TypeName() const = 0;
    // For assets: set from a loaded asset; false if it is of the wrong type.
    virtual bool SetAsset(Asset* asset) { (void)asset; return false; }
    // For node and component references: set from the node found; false if the node lacks it.
    virtual bool SetNode(Node* node) { (void)node; return false; }
    // The address of the pointer field itself, not of what it points to, so it is there even when
    // the reference is null.
    virtual void* Address() const = 0;
    // A null reference gives an empty text.
    virtual std::string CurrentText() const = 0;
};

// Walks the authored fields of an object: the same list serves loading, inspection and tests.
//   void CableView::Reflect(FieldVisitor& v) { v("cableLengthType", cableLengthType); }
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    void operator()(std::string_view name, bool& value) { VisitBool(name, value); }
    void operator()(std::string_view name, int& value) { VisitInt(name, value); }
    void operator()(std::string_view name, float& value) { VisitFloat(name, value); }
    void operator()(std::string_view name, std::string& value) { VisitString(name, value); }
    // The vector overloads share one hook by passing the first component and a count. This relies
    // on the components lying next to one another as floats, and the count must match the type.
    void operator()(std::string_view name, Vec2& value) { VisitFloats(name, &value.x, 2); }
    void operator()(std::string_view name, Vec3& value) { VisitFloats(name, &value.x, 3); }
    void operator()(std::string_view name, Vec4& value) { VisitFloats(name, &value.x, 4); }
    // A rotation has its own hook instead of going through VisitFloats, because its written form
    // can differ from its four stored numbers: the JSON reader also takes three angles in degrees.
    void operator()(std::string_view name, Quat& value) { VisitRotation(name, value); }
    void operator()(std::string_view name, Color& value) { VisitColor(name, value); }
    void operator()(std::string_view name, TemplateRef& value) { VisitTemplate(name, value); }

    template <ReflectedEnum E>
    void operator()(std::string_view name, E& value) {
        // The hook takes an int&, which cannot bind to an enum, so a copy travels through it and
        // is cast back. If the hook throws, the field keeps its old value; a hook that just reads
        // gets the same value written back.
        int number = static_cast<int>(value);
        VisitEnum(name, number, EnumMembers(E{}));
        value = static_cast<E>(number);
    }

    template <class T>
        requires std::derived_from<T, Asset>
    void operator()(std::string_view name, T*& value) {
        AssetSlot<T> slot(value);
        VisitAssetReference(name, slot);
    }

    void operator()(std::string_view name, Node*& value) {
        NodeSlot slot(value);
        VisitNodeReference(name, slot);
    }

    template <class T>
        requires std::derived_from<T, Component>
    void operator()(std::string_view name, T*& value) {
        ComponentSlot<T> slot(value);
        VisitNodeReference(name, slot);
    }

    template <class T>
        requires(Reflectable<T> && !std::is_pointer_v<T>)
    void operator()(std::string_view name, T& value) {
        // The lambda hides the type T and holds a reference to the field, so the visitor must call
        // it before VisitObject returns. A visitor decides there whether to go inside, and with
        // what context.
        VisitObject(name, [&value](FieldVisitor& v) { value.Reflect(v); });
    }

    template <class T>
    void operator()(std::string_view name, std::vector<T>& list) {
        VectorAccess<T> access(list);
        VisitList(name, access);
    }

    template <class T>
    void operator()(std::string_view name, std::map<std::string, T, std::less<>>& map) {
        MapOf<T> access(map);
        VisitMap(name, access);
    }

    // Element i of the list being visited; visitors call it from VisitList.
    template <class T>
    void Element(size_t index, T& value) {
        // Index 2 becomes the name "2", which gives pointers such as "/colors/2". The string dies
        // when this call ends, so a visitor that wants the name later must copy it.
        const std::string name = std::to_string(index);
        (*this)(name, value);
    }

protected:
    virtual void VisitBool(std::string_view name, bool& value) = 0;
    virtual void VisitInt(std::string_view name, int& value) = 0;
    virtual void VisitFloat(std::string_view name, float& value) = 0;
    virtual void VisitString(std::string_view name, std::string& value) = 0;
    virtual void VisitFloats(std::string_view name, float* values, int count) = 0;
    virtual void VisitRotation(std::string_view name, Quat& value) = 0;
    virtual void VisitColor(std::string_view name, Color& value) = 0;
    virtual void VisitTemplate(std::string_view name, TemplateRef& value) = 0;
    virtual void VisitEnum(std::string_view name, int& value, std::span<const EnumMember> members) = 0;
    virtual void VisitAssetReference(std::string_view name, ReferenceSlot& slot) = 0;
    virtual void VisitNodeReference(std::string_view name, ReferenceSlot& slot) = 0;
    virtual void VisitObject(std::string_view name, const std::function<void(FieldVisitor&)>& reflect) = 0;
    virtual void VisitList(std::string_view name, ListAccess& list) = 0;
    virtual void VisitMap(std::string_view name, MapAccess& map) = 0;

private:
    template <class T>
    class MapOf final : public MapAccess {
    public:
        explicit MapOf(std::map<std::string, T, std::less<>>& map) : _map(map) {}
        std::vector<std::string> Keys() const override {
            std::vector<std::string> keys;
            for (const auto& [key, value] : _map) keys.push_back(key);
            return keys;
        }
        void Clear() override { _map.clear(); }
        // The value is visited as a field named after its key, so maps of objects or lists work
        // with no extra code.
        void VisitValue(const std::string& key, FieldVisitor& visitor) override { visitor(key, _map[key]); }

    private:
        std::map<std::string, T, std::less<>>& _map;
    };

    template <class T>
    class VectorAccess final : public ListAccess {
    public:
        explicit VectorAccess(std::vector<T>& list) : _list(list) {}
        size_t Size() const override { return _list.size(); }
        void Resize(size_t size) override { _list.resize(size); }
        void VisitElement(size_t index, FieldVisitor& visitor) override {
            // std::vector<bool> packs its elements as bits and has no bool& to hand out. The
            // element is therefore copied out, visited and stored back.
            if constexpr (std::is_same_v<T, bool>) {
                bool value = _list[index];
                visitor.Element(index, value);
                _list[index] = value;
            } else {
                visitor.Element(index, _list[index]);
            }
        }

    private:
        std::vector<T>& _list;
    };

    template <class T>
    class AssetSlot final : public ReferenceSlot {
    public:
        explicit AssetSlot(T*& ref) : _ref(ref) {}
        const char* TypeName() const override { return "asset"; }
        // Null clears the reference and counts as success. An asset of another type returns false
        // and leaves the old reference alone, so the caller can report the mismatch.
        bool SetAsset(Asset* asset) override {
            if (!asset) { _ref = nullptr; return true; }
            T* typed = dynamic_cast<T*>(asset);
            if (!typed) return false;
            _ref = typed;
            return true;
        }
        void* Address() const override { return &_ref; }
        std::string CurrentText() const override { return _ref ? _ref->resourcePath() : std::string(); }

    private:
        T*& _ref;
    };

    class NodeSlot final : public ReferenceSlot {
    public:
        explicit NodeSlot(Node*& ref) : _ref(ref) {}
        const char* TypeName() const override { return "node"; }
        // Accepts whatever node it is given, null included, because there is no type to check.
        bool SetNode(Node* node) override { _ref = node; return true; }
        void* Address() const override { return &_ref; }
        std::string CurrentText() const override { return _ref ? NodePathOf(_ref) : std::string(); }

    private:
        Node*& _ref;
    };

    template <class T>
    class ComponentSlot final : public ReferenceSlot {
    public:
        explicit ComponentSlot(T*& ref) : _ref(ref) {}
        const char* TypeName() const override { return "component"; }
        bool SetNode(Node* node) override {
            if (!node) { _ref = nullptr; return true; }
            // The lambda captures nothing, so it converts to the plain function pointer
            // FindComponentOn takes; that keeps the search itself free of templates.
            Component* found = FindComponentOn(node, [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; });
            if (!found) return false;
            // The search returns a Component*, so a second cast is needed to get the T* that the
            // field stores.
            _ref = dynamic_cast<T*>(found);
            return true;
        }
        void* Address() const override { return &_ref; }
        std::string CurrentText() const override { return _ref ? ComponentNodePathOf(_ref) : std::string(); }

    private:
        T*& _ref;
    };
};

}  // namespace engine
