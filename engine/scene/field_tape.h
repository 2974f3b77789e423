#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"
#include "engine/data/field_visitor.h"

namespace engine {

class Asset;
class Node;
class Resources;

// Authored fields decoded once and kept as the values they read as, so a template instanced
// again sets its components without walking their JSON. A tape plays through the Reflect of
// the same type that recorded it: the values in order, then (once the whole tree exists) the
// node references, whose paths are resolved against each new instance.
class FieldTape {
public:
    using Reflect = std::function<void(FieldVisitor&)>;

    // Reads the fields of a JSON object as reflect visits them, setting each value on the way
    // as a JsonFieldReader would. The object must have read without fault through a
    // JsonFieldReader already; pointer is where it is authored, for messages about node
    // references. False if something would not decode: the tape is then not to be played.
    bool Record(Resources& resources, const nlohmann::json& fields, const std::string& pointer, const Reflect& reflect);

    // Sets the recorded values, node references aside. False when reflect visits fields in
    // another order than when it was recorded; the object is then partly set and the JSON is
    // to be read instead.
    bool PlayValues(const Reflect& reflect) const;
    bool hasNodeReferences() const { return _nodeReferences; }
    // Resolves the recorded node references against base, as a JsonFieldReader reading node
    // references would; throws the LoadError it would throw, naming file. False as PlayValues.
    bool PlayNodeReferences(const Reflect& reflect, Node& base, const std::string& file) const;

    enum class Kind : uint8_t {
        Bool, Int, Float, String, Floats, Rotation, Color, Template, Enum, Asset, Node, Object, List, Map, End,
    };
    // One field that was authored, in the order reflect visits it. Objects, lists and maps
    // hold their fields up to an End.
    struct Entry {
        Kind kind = Kind::End;
        bool null = false;      // a template, asset or node authored as null
        std::string name;       // the field's name, an element's index or a map's key
        std::string text;       // string, template path, node path
        std::string pointer;    // node references: where the path is authored
        Vec4 numbers{0.0f};     // floats (up to four), a rotation (x, y, z, w), a colour
        int number = 0;         // int, enum, bool, count of floats, list or map size
        float real = 0.0f;
        engine::Asset* asset = nullptr;
    };

private:
    std::vector<Entry> _entries;
    bool _nodeReferences = false;
};

}  // namespace engine
