/*
 * Walks an object's fields and a JSON object side by side, storing what the JSON holds and
 * throwing a LoadError at the first mismatch. Read starts the walk; the Visit hooks ask Field for
 * their value, which it looks up in the top frame of _stack while building the pointer used in
 * error messages. Nested objects, lists and maps push a frame, visit their contents and pop it
 * again. A Values pass has to come before a NodeReferences pass on the same object, because just
 * the first one sizes lists, and the second can fill references solely in elements that exist.
 */
#include "engine/data/json_field_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/data/load_error.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"

namespace engine {
namespace {

std::string KindOf(const nlohmann::json& value) {
    if (value.is_null()) return "null";
    if (value.is_boolean()) return "a boolean";
    if (value.is_number()) return "a number";
    if (value.is_string()) return "a text";
    if (value.is_array()) return "a list";
    return "an object";
}

// Returns 0 to 15, or -1 for a character that is no hex digit, which ReadColor takes as a refusal.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Escapes a name for use as one step of a JSON pointer, where '/' separates steps and '~' starts
// an escape. Going one character at a time keeps the added '~' from being escaped again: "a/b~c"
// becomes "a~1b~0c".
std::string JsonPointerEscape(std::string_view token) {
    std::string out;
    for (char c : token) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

bool ReadFloat(const nlohmann::json& value, float& number) {
    if (!value.is_number()) return false;
    const double d = value.get<double>();
    // The range is tested on the double, since converting a value beyond float's range is
    // undefined behaviour. 1e39 is refused here, and number keeps its old value.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) return false;
    number = float(d);
    return true;
}

bool ReadColor(const nlohmann::json& value, Color& color) {
    if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
        // Starting from ones makes alpha 1 when three channels are given. The channels are
        // collected here first, so color is untouched if a later one is refused.
        float channels[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < value.size(); ++i) {
            if (!ReadFloat(value[i], channels[i])) return false;
        }
        color = {channels[0], channels[1], channels[2], channels[3]};
        return true;
    }
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        // Seven characters are '#' and three pairs, nine add the alpha pair. This check also keeps
        // text[i + 1] below within the string.
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
        float channels[4] = {1, 1, 1, 1};
        // i steps over the digit pairs while k counts channels. "#ff8000" gives ff = 255 -> 1, 80
        // = 128 -> about 0.502 and 00 -> 0, with alpha left at 1.
        for (size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
            const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
            if (hi < 0 || lo < 0) return false;
            channels[k] = float(hi * 16 + lo) / 255.0f;
        }
        color = {channels[0], channels[1], channels[2], channels[3]};
        return true;
    }
    return false;
}

bool ReadRotation(const nlohmann::json& value, Quat& rotation) {
    if (!value.is_array() || (value.size() != 3 && value.size() != 4)) return false;
    // Holds either three angles or x, y, z, w; the size of the list tells which.
    float q[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < value.size(); ++i) {
        if (!ReadFloat(value[i], q[i])) return false;
    }
    if (value.size() == 3) {
        rotation = QuatFromEulerDegrees({q[0], q[1], q[2]});
    } else {
        // A quaternion of zeros has no length to normalize and describes no rotation.
        if (q[0] == 0 && q[1] == 0 && q[2] == 0 && q[3] == 0) return false;
        // The Quat constructor takes w first, while the JSON has it last. Normalizing lets authors
        // write any length: [0, 0, 0, 2] becomes the identity, [0, 0, 0, 1].
        rotation = glm::normalize(Quat(q[3], q[0], q[1], q[2]));
    }
    return true;
}

// Keeps references to resources and a pointer to object, so both must outlive the reader. The
// given pointer is the prefix of every pointer reported, which lets an object deep in a file be
// named by its full place.
JsonFieldReader::JsonFieldReader(Resources& resources, const nlohmann::json& object, std::string file,
                                 std::string pointer, Mode mode, Node* base)
    : _resources(resources), _file(std::move(file)), _mode(mode), _base(base) {
    _stack.push_back({&object, std::move(pointer), {}});
}

void JsonFieldReader::Read(const std::function<void(FieldVisitor&)>& reflect) {
    const Frame& top = _stack.back();
    if (!top.value->is_object()) Fail(top.pointer, "an object of fields, not " + KindOf(*top.value));
    reflect(*this);
    // The frame is fetched again instead of using top, because nested fields push onto _stack and
    // may move its frames in memory.
    CheckUnknown(_stack.back());
}

void JsonFieldReader::Fail(const std::string& pointer, const std::string& expected) const {
    throw LoadError(_file, pointer, expected);
}

// Compares the keys present with the names Field recorded. The hooks call Field before they test
// the mode, so a node reference skipped in Values mode still counts as known.
void JsonFieldReader::CheckUnknown(const Frame& frame) const {
    if (_mode != Mode::Values || !frame.value->is_object()) return;
    for (const auto& [key, value] : frame.value->items()) {
        if (std::find(frame.visited.begin(), frame.visited.end(), key) == frame.visited.end()) {
            Fail(frame.pointer + "/" + JsonPointerEscape(key), "a known field, not \"" + key + "\"");
        }
    }
}

// Sets pointer even when it returns nullptr. An absent value is no error: the hooks return at once
// and the field keeps its value.
const nlohmann::json* JsonFieldReader::Field(std::string_view name, std::string& pointer) {
    Frame& frame = _stack.back();
    pointer = frame.pointer + "/" + JsonPointerEscape(name);
    if (frame.value->is_array()) {
        // Inside a list the name is the index that FieldVisitor::Element turned into text, so "2"
        // is read back as 2. An index past the end counts as absent.
        const size_t index = std::strtoul(std::string(name).c_str(), nullptr, 10);
        return index < frame.value->size() ? &(*frame.value)[index] : nullptr;
    }
    // Recorded before the lookup, and whether or not the key exists; CheckUnknown depends on this
    // list.
    frame.visited.emplace_back(name);
    auto it = frame.value->find(std::string(name));
    return it == frame.value->end() ? nullptr : &*it;
}

void JsonFieldReader::VisitBool(std::string_view name, bool& value) {
    std::string pointer;
    const nlohmann::json* v = Field(name, pointer);
    if (!v || _mode != Mode::Values) return;
    if (!v->is_boolean()) Fail(pointer, "a boolean, not " + KindOf(*v));
    value = v->get<bool>();
}

void JsonFieldReader::VisitInt(std::string_view name, int& value) {
    std::string pointer;
    const nlohmann::json* v = Field(name, pointer);
    if (!v || _mode != Mode::Values) return;
    // Goes by how the number is written: 3 passes, but 3.0 is stored as a floating-point number
    // and refused.
    if (!v->is_number_integer()) Fail(pointer, "a whole number, not " + KindOf(*v));
    const auto n = v->get<int64_t>();
    // Checked at 64 bits before narrowing, so 3000000000 is refused rather than cut down to
    // another value.
    if (n < INT32_MIN || n > INT32_MAX) Fail(pointer, "a 32-bit whole number");
    value = int(n);
}

void JsonFieldReader::VisitFloat(std::string_view name, float& value) {
    std::string pointer;
    const nlohmann::json* v = Field(name, pointer);
    if (!v || _mode != Mode::Values) return;
    if (!v->is_number()) Fail(pointer, "a number, not " + KindOf(*v));
    if (!ReadFloat(*v, value)) Fail(pointer, "a finite number within a float's range");
}

void JsonFieldReader::VisitString(std::string_view name, std::string& value) {
    std::string pointer;
    const nlohmann::json* v = Field(name, pointer);
    if (!v || _mode != Mode::Values) return;
    if (!v->is_string()) Fail(pointer, "a text, not " + KindOf(*v));
    value = v->get<std::string>();
}

void JsonFieldReader::VisitFloats(std::string_view name, float* values, int count) {
    std::string pointer;
    const nlohmann::json* v = Field(name, pointer);
    if (!v || _mode != Mode::Values) return;
    // The length must match exactly, because values points to just count floats.
    if (!v->is_array() || int(v->size()) != count) {
        Fail(pointer, "a list of " + std::to_string(count) + " numbers, not " + KindOf(*v));
    }
    for (int i = 0; i < count; ++i) {
        if (!(*v)[i].is_number()) Fail(pointer + "/" + std::to_string(i), "a number, not " + KindOf((*v)[i]));
        if (!ReadFloat((*v)[i], values[i])) {
            Fail(pointer + "/" + std::to_string(i), "a finite number within a float's range");
        }
    }
}

void JsonFieldReader::VisitRotation(std::string_view name, Quat& value) {
    std::string pointer;
    const nlohmann::json* v = Field(name, pointer);
    if (!v || _mode != Mode::Values) return;
    if (!ReadRotation(*v, value)) Fail(pointer, "a rotation: [x, y, z] in degrees or a quaternion [x, y, z, w]");
}

void JsonFieldReader::VisitColor(std::string_view name, Color& value) {
    std::string pointer;
    const nlohmann::json* v = Field(name, pointer);
    if (!v || _mode != Mode::Values) return;
    if (!ReadColor(*v, value)) Fail(pointer, "a colour: [r, g, b], [r, g, b, a] or \"#rrggbb\"");
}

void JsonFieldReader::VisitTemplate(std::string_view name, TemplateRef& value) {
    std::string pointer;
    const nlohmann::json* v = Field(name, pointer);
    if (!v || _mode != Mode::Values) return;
    // Null and an empty text both leave no template; another path must exist, but it is not loaded
    // here.
    if (v->is_null()) {
        value.path.clear();
        return;
    }
    if (!v->is_string()) Fail(pointer, "a template path, not " + KindOf(*v));
    const std::string path = v->get<std::string>();
    if (!path.empty() && !_resources.Exists(path)) Fail(pointer, "an existing template, not \"" + path + "\"");
    value.path = path;
}

void JsonFieldReader::VisitEnum(std::string_view name, int& value, std::span<const EnumMember> members) {
    std::string pointer;
    const nlohmann::json* v = Field(name, pointer);
    if (!v || _mode != Mode::Values) return;
    // Collects the names passed so far; if no member matches, it holds the full list for the error
    // message.
    std::string names;
    for (const EnumMember& m : members) {
        if (v->is_string() && v->get<std::string>() == m.name) {
            value = m.value;
            return;
        }
        // A member may also be given by its number, but a number that belongs to no member is
        // refused.
        if (v->is_number_integer() && v->get<int64_t>() == m.value) {
            value = m.value;
            return;
        }
        names += (names.empty() ? "" : ", ") + std::string(m.name);
    }
    Fail(pointer, "one of " + names);
}

void JsonFieldReader::VisitAssetReference(std::string_view name, ReferenceSlot& slot) {
    std::string pointer;
    const nlohmann::json* v = Field(name, pointer);
    if (!v || _mode != Mode::Values) return;
    if (v->is_null()) {
        slot.SetAsset(nullptr);
        return;
    }
    if (!v->is_string()) Fail(pointer, "an asset path, not " + KindOf(*v));
    const std::string path = v->get<std::string>();
    if (!_resources.Exists(path)) Fail(pointer, "an existing asset, not \"" + path + "\"");
    // Tested before LoadAsset: an asset that is still loading has led back to itself through its
    // references, and loading it again would go round in a circle.
    if (_resources.IsLoading(path)) Fail(pointer, "an asset that does not lead back here, not \"" + path + "\"");
    if (!slot.SetAsset(&_resources.LoadAsset(path))) Fail(pointer, "an asset of the field's type, not \"" + path + "\"");
}

void JsonFieldReader::VisitNodeReference(std::string_view name, ReferenceSlot& slot) {
    std::string pointer;
    const nlohmann::json* v = Field(name, pointer);
    if (!v) return;
    // The shape is checked in both modes, so a wrong type is reported in the Values pass, before
    // nodes are looked up.
    if (!v->is_null() && !v->is_string()) Fail(pointer, "a node path, not " + KindOf(*v));
    if (_mode != Mode::NodeReferences) return;
    if (v->is_null()) {
        slot.SetNode(nullptr);
        return;
    }
    const std::string path = v->get<std::string>();
    // Without a base no path can be resolved, so any text fails, while null still clears the
    // reference.
    Node* node = _base ? _base->Find(path) : nullptr;
    if (!node) Fail(pointer, "a node at \"" + path + "\" relative to the component's node");
    if (!slot.SetNode(node)) Fail(pointer, "a node with the referenced component at \"" + path + "\"");
}

void JsonFieldReader::VisitObject(std::string_view name, const std::function<void(FieldVisitor&)>& reflect) {
    std::string pointer;
    const nlohmann::json* v = Field(name, pointer);
    if (!v) return;
    if (!v->is_object()) Fail(pointer, "an object, not " + KindOf(*v));
    // The frame makes Field look inside this object until it is popped. Both modes go in, since
    // node references may sit at any depth.
    _stack.push_back({v, pointer, {}});
    reflect(*this);
    CheckUnknown(_stack.back());
    _stack.pop_back();
}

void JsonFieldReader::VisitList(std::string_view name, ListAccess& list) {
    std::string pointer;
    const nlohmann::json* v = Field(name, pointer);
    if (!v) return;
    if (!v->is_array()) Fail(pointer, "a list, not " + KindOf(*v));
    // Done before the elements are visited, so each JSON element has a place to go. In
    // NodeReferences mode the list keeps its size, and the smaller of the two counts bounds the
    // walk.
    if (_mode == Mode::Values) list.Resize(v->size());
    _stack.push_back({v, pointer, {}});
    const size_t count = std::min(list.Size(), v->size());
    for (size_t i = 0; i < count; ++i) list.VisitElement(i, *this);
    _stack.pop_back();
}

void JsonFieldReader::VisitMap(std::string_view name, MapAccess& map) {
    std::string pointer;
    const nlohmann::json* v = Field(name, pointer);
    if (!v) return;
    if (!v->is_object()) Fail(pointer, "an object keyed by name, not " + KindOf(*v));
    _stack.push_back({v, pointer, {}});
    // The keys are the author's own, so there is no CheckUnknown here. Nothing is cleared either:
    // entries already in the map but absent from the JSON stay.
    for (const auto& [key, value] : v->items()) map.VisitValue(key, *this);
    _stack.pop_back();
}

}  // namespace engine
