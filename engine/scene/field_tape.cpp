/*
 * Turns a component's authored JSON into a flat run of typed entries and sets further objects of
 * the same type from it. The Recorder follows the JSON as Reflect visits fields, setting the
 * values and adding an entry for each authored one; the Player runs the same Reflect over those
 * entries with a cursor. A field that was not authored leaves no entry, so the Player knows it by
 * a name that differs from the next entry's. Values are played first without a base node, then
 * node references in a second pass with one. In both classes a refusal is final: fields visited
 * after it are skipped.
 */
#include "engine/scene/field_tape.h"

#include <algorithm>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/data/json_field_reader.h"
#include "engine/data/load_error.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"

namespace engine {
namespace {

using Entry = FieldTape::Entry;
using Kind = FieldTape::Kind;

// Walks the JSON beside Reflect the way JsonFieldReader does, trusting what it already checked.
class Recorder final : public FieldVisitor {
public:
    Recorder(Resources& resources, const nlohmann::json& object, const std::string& pointer, std::vector<Entry>& out)
        : _resources(resources), _out(out) {
        _stack.push_back({&object, pointer});
    }
    bool ok() const { return _ok; }
    bool nodeReferences() const { return _nodeReferences; }

protected:
    void VisitBool(std::string_view name, bool& value) override {
        const nlohmann::json* v = Field(name);
        if (!v) return;
        if (!v->is_boolean()) return Refuse();
        value = v->get<bool>();
        Add(Kind::Bool, name).number = value ? 1 : 0;
    }
    void VisitInt(std::string_view name, int& value) override {
        const nlohmann::json* v = Field(name);
        if (!v) return;
        if (!v->is_number_integer()) return Refuse();
        const auto n = v->get<int64_t>();
        // The number is read at 64 bits before the range check, so 3000000000 is refused instead
        // of wrapping when narrowed to int.
        if (n < INT32_MIN || n > INT32_MAX) return Refuse();
        value = int(n);
        Add(Kind::Int, name).number = value;
    }
    void VisitFloat(std::string_view name, float& value) override {
        const nlohmann::json* v = Field(name);
        if (!v) return;
        if (!ReadFloat(*v, value)) return Refuse();
        Add(Kind::Float, name).real = value;
    }
    void VisitString(std::string_view name, std::string& value) override {
        const nlohmann::json* v = Field(name);
        if (!v) return;
        if (!v->is_string()) return Refuse();
        value = v->get<std::string>();
        Add(Kind::String, name).text = value;
    }
    void VisitFloats(std::string_view name, float* values, int count) override {
        const nlohmann::json* v = Field(name);
        if (!v) return;
        // An entry keeps its floats in a single Vec4, which is why more than four are refused. The
        // array must match count exactly; a short one is not padded.
        if (count > 4 || !v->is_array() || int(v->size()) != count) return Refuse();
        Vec4 numbers(0.0f);
        for (int i = 0; i < count; ++i) {
            if (!ReadFloat((*v)[size_t(i)], numbers[i])) return Refuse();
            // Elements are set as they are read, so a bad third element leaves the first two
            // changed, but no entry is added for the field.
            values[i] = numbers[i];
        }
        Entry& e = Add(Kind::Floats, name);
        e.numbers = numbers;
        e.number = count;
    }
    void VisitRotation(std::string_view name, Quat& value) override {
        const nlohmann::json* v = Field(name);
        if (!v) return;
        if (!ReadRotation(*v, value)) return Refuse();
        // Stored as x, y, z, w, while the Quat constructor the Player calls takes w first. The two
        // places must change together.
        Add(Kind::Rotation, name).numbers = Vec4(value.x, value.y, value.z, value.w);
    }
    void VisitColor(std::string_view name, Color& value) override {
        const nlohmann::json* v = Field(name);
        if (!v) return;
        if (!ReadColor(*v, value)) return Refuse();
        Add(Kind::Color, name).numbers = value.ToVec4();
    }
    void VisitTemplate(std::string_view name, TemplateRef& value) override {
        const nlohmann::json* v = Field(name);
        if (!v) return;
        if (!v->is_null() && !v->is_string()) return Refuse();
        // A null template leaves the entry's text empty, so both recording and playing give it an
        // empty path.
        Entry& e = Add(Kind::Template, name);
        e.null = v->is_null();
        if (!e.null) e.text = v->get<std::string>();
        value.path = e.text;
    }
    void VisitEnum(std::string_view name, int& value, std::span<const EnumMember> members) override {
        const nlohmann::json* v = Field(name);
        if (!v) return;
        // Takes a member's name or its number: for a member named "loop" with value 2, both "loop"
        // and 2 are recorded as 2. A value that matches no member is refused.
        for (const EnumMember& m : members) {
            if ((v->is_string() && v->get<std::string>() == m.name) ||
                (v->is_number_integer() && v->get<int64_t>() == m.value)) {
                value = m.value;
                Add(Kind::Enum, name).number = value;
                return;
            }
        }
        Refuse();
    }
    void VisitAssetReference(std::string_view name, ReferenceSlot& slot) override {
        const nlohmann::json* v = Field(name);
        if (!v) return;
        Asset* asset = nullptr;
        if (!v->is_null()) {
            if (!v->is_string()) return Refuse();
            try {
                // The asset is loaded now and the entry keeps a bare pointer to it, so playing
                // loads nothing, but the asset has to live as long as the tape is played. A
                // LoadError becomes a refusal and does not reach the caller.
                asset = &_resources.LoadAsset(v->get<std::string>());
            } catch (const LoadError&) {
                return Refuse();
            }
        }
        if (!slot.SetAsset(asset)) return Refuse();
        Entry& e = Add(Kind::Asset, name);
        e.null = asset == nullptr;
        e.asset = asset;
    }
    // Leaves the slot untouched, since the path can only be resolved against the nodes of each new
    // instance. The entry keeps the path and where it was authored: a field "target" under the
    // pointer "/fields" gives "/fields/target".
    void VisitNodeReference(std::string_view name, ReferenceSlot&) override {
        const nlohmann::json* v = Field(name);
        if (!v) return;
        if (!v->is_null() && !v->is_string()) return Refuse();
        Entry& e = Add(Kind::Node, name);
        e.null = v->is_null();
        if (!e.null) e.text = v->get<std::string>();
        e.pointer = _stack.back().pointer + "/" + JsonPointerEscape(name);
        _nodeReferences = true;
    }
    void VisitObject(std::string_view name, const std::function<void(FieldVisitor&)>& reflect) override {
        const nlohmann::json* v = Field(name);
        if (!v) return;
        if (!v->is_object()) return Refuse();
        // The entry comes before its contents and Leave closes them with an End: {"a": {"b": 1}}
        // is recorded as Object a, Int b, End.
        Add(Kind::Object, name);
        Enter(*v, name);
        reflect(*this);
        Leave();
    }
    void VisitList(std::string_view name, ListAccess& list) override {
        const nlohmann::json* v = Field(name);
        if (!v) return;
        if (!v->is_array()) return Refuse();
        list.Resize(v->size());
        Add(Kind::List, name).number = int(v->size());
        Enter(*v, name);
        // The list may not take the size asked for, so only elements that both sides have are
        // visited. The entry still holds the JSON's size.
        const size_t count = std::min(list.Size(), v->size());
        for (size_t i = 0; i < count; ++i) list.VisitElement(i, *this);
        Leave();
    }
    void VisitMap(std::string_view name, MapAccess& map) override {
        const nlohmann::json* v = Field(name);
        if (!v) return;
        if (!v->is_object()) return Refuse();
        Add(Kind::Map, name).number = int(v->size());
        Enter(*v, name);
        // Values are recorded in the order the JSON object iterates its keys, and the Player takes
        // its keys from the entries in that same order.
        for (const auto& [key, value] : v->items()) map.VisitValue(key, *this);
        Leave();
    }

private:
    // One level of nesting being read. The value points into the caller's JSON, which must stay
    // unchanged while recording.
    struct Frame {
        const nlohmann::json* value;
        std::string pointer;
    };

    // Looks name up in the innermost value. In an array the name is a decimal index, so "2" picks
    // the third element. The result is nullptr for a field that was not authored and, after a
    // refusal, for every field, which is what ends the walk early.
    const nlohmann::json* Field(std::string_view name) const {
        if (!_ok) return nullptr;
        const nlohmann::json& value = *_stack.back().value;
        if (value.is_array()) {
            const size_t index = std::strtoul(std::string(name).c_str(), nullptr, 10);
            return index < value.size() ? &value[index] : nullptr;
        }
        auto it = value.find(name);
        return it == value.end() ? nullptr : &*it;
    }
    // The returned reference points into the growing vector and is valid only until the next Add,
    // so fill the entry in before visiting anything nested.
    Entry& Add(Kind kind, std::string_view name) {
        Entry& e = _out.emplace_back();
        e.kind = kind;
        e.name = name;
        return e;
    }
    void Enter(const nlohmann::json& value, std::string_view name) {
        _stack.push_back({&value, _stack.back().pointer + "/" + JsonPointerEscape(name)});
    }
    void Leave() {
        _stack.pop_back();
        Add(Kind::End, {});
    }
    void Refuse() { _ok = false; }

    Resources& _resources;
    std::vector<Entry>& _out;
    std::vector<Frame> _stack;
    bool _ok = true;
    bool _nodeReferences = false;
};

// Sets what a tape holds through Reflect: the values, or only the node references.
class Player final : public FieldVisitor {
public:
    // The base picks the pass: without one, values are set and node references skipped; with one,
    // only node references are set. The file is read only for the errors of the second pass and
    // may be null in the first.
    Player(const std::vector<Entry>& entries, Node* base, const std::string* file)
        : _entries(entries), _base(base), _file(file) {}
    // Entries left over mean that Reflect visited fields in another order. With a tape of a, b and
    // a Reflect visiting b, a: b does not match and is passed over, a is taken, and b remains, so
    // the result is false.
    bool finished() const { return _ok && _at == _entries.size(); }

protected:
    void VisitBool(std::string_view name, bool& value) override {
        // The entry is taken in the node pass too, although nothing is written, because the cursor
        // has to move past it to reach the node references. The other value visitors do the same.
        if (const Entry* e = Take(name, Kind::Bool); e && !_base) value = e->number != 0;
    }
    void VisitInt(std::string_view name, int& value) override {
        if (const Entry* e = Take(name, Kind::Int); e && !_base) value = e->number;
    }
    void VisitFloat(std::string_view name, float& value) override {
        if (const Entry* e = Take(name, Kind::Float); e && !_base) value = e->real;
    }
    void VisitString(std::string_view name, std::string& value) override {
        if (const Entry* e = Take(name, Kind::String); e && !_base) value = e->text;
    }
    void VisitFloats(std::string_view name, float* values, int count) override {
        const Entry* e = Take(name, Kind::Floats);
        if (!e) return;
        if (e->number != count) return Refuse();
        if (_base) return;
        for (int i = 0; i < count; ++i) values[i] = e->numbers[i];
    }
    void VisitRotation(std::string_view name, Quat& value) override {
        if (const Entry* e = Take(name, Kind::Rotation); e && !_base) {
            value = Quat(e->numbers.w, e->numbers.x, e->numbers.y, e->numbers.z);
        }
    }
    void VisitColor(std::string_view name, Color& value) override {
        if (const Entry* e = Take(name, Kind::Color); e && !_base) {
            value = Color{e->numbers.x, e->numbers.y, e->numbers.z, e->numbers.w};
        }
    }
    void VisitTemplate(std::string_view name, TemplateRef& value) override {
        if (const Entry* e = Take(name, Kind::Template); e && !_base) value.path = e->text;
    }
    void VisitEnum(std::string_view name, int& value, std::span<const EnumMember>) override {
        if (const Entry* e = Take(name, Kind::Enum); e && !_base) value = e->number;
    }
    void VisitAssetReference(std::string_view name, ReferenceSlot& slot) override {
        const Entry* e = Take(name, Kind::Asset);
        if (!e || _base) return;
        if (!slot.SetAsset(e->asset)) Refuse();
    }
    void VisitNodeReference(std::string_view name, ReferenceSlot& slot) override {
        const Entry* e = Take(name, Kind::Node);
        // In the value pass taking the entry is enough. In the node pass a null reference clears
        // the slot without any path lookup.
        if (!e || !_base) return;
        if (e->null) {
            slot.SetNode(nullptr);
            return;
        }
        // The path starts at the component's own node, so "." gives that node and "../Door" a
        // sibling. A path that leads nowhere and a node the slot does not accept throw different
        // messages, both pointing at the authored field.
        Node* node = _base->Find(e->text);
        if (!node) throw LoadError(*_file, e->pointer, "a node at \"" + e->text + "\" relative to the component's node");
        if (!slot.SetNode(node)) {
            throw LoadError(*_file, e->pointer, "a node with the referenced component at \"" + e->text + "\"");
        }
    }
    void VisitObject(std::string_view name, const std::function<void(FieldVisitor&)>& reflect) override {
        // Without an entry the object was not authored, so its fields are not visited at all and
        // keep what they hold.
        if (!Take(name, Kind::Object)) return;
        reflect(*this);
        TakeEnd();
    }
    void VisitList(std::string_view name, ListAccess& list) override {
        const Entry* e = Take(name, Kind::List);
        if (!e) return;
        const auto size = size_t(e->number);
        // Only the value pass sizes the list; the node pass works on the elements already there.
        if (!_base) list.Resize(size);
        const size_t count = std::min(list.Size(), size);
        for (size_t i = 0; i < count && _ok; ++i) list.VisitElement(i, *this);
        TakeEnd();
    }
    void VisitMap(std::string_view name, MapAccess& map) override {
        const Entry* e = Take(name, Kind::Map);
        if (!e) return;
        for (int i = 0; i < e->number && _ok; ++i) {
            // Each map value was recorded under its key, so the next entry's name tells which
            // value to visit. Meeting an End before the recorded number of values means the tape
            // does not fit this Reflect.
            if (_at >= _entries.size() || _entries[_at].kind == Kind::End) return Refuse();
            const std::string key = _entries[_at].name;
            map.VisitValue(key, *this);
        }
        TakeEnd();
    }

private:
    // The next entry when it is this field; nullptr when the field was not authored.
    const Entry* Take(std::string_view name, Kind kind) {
        // A different name is no failure: the cursor stays put and waits for a later field. End is
        // ruled out separately because its name is empty and would otherwise match a field or key
        // with an empty name.
        if (!_ok || _at >= _entries.size() || _entries[_at].name != name || _entries[_at].kind == Kind::End) {
            return nullptr;
        }
        // The same name with another kind cannot come from the Reflect that recorded the tape, so
        // playing stops.
        if (_entries[_at].kind != kind) {
            Refuse();
            return nullptr;
        }
        return &_entries[_at++];
    }
    void TakeEnd() {
        if (!_ok) return;
        // Anything other than an End here means that nested entries were not taken, and the cursor
        // could no longer be trusted to line up with the fields that follow.
        if (_at < _entries.size() && _entries[_at].kind == Kind::End) ++_at;
        else Refuse();
    }
    void Refuse() { _ok = false; }

    const std::vector<Entry>& _entries;
    Node* _base;  // set: resolve node references only
    const std::string* _file;
    size_t _at = 0;
    bool _ok = true;
};

}  // namespace

bool FieldTape::Record(Resources& resources, const nlohmann::json& fields, const std::string& pointer,
                       const Reflect& reflect) {
    // Drops what an earlier recording left, so a tape can be recorded again.
    _entries.clear();
    _nodeReferences = false;
    if (!fields.is_object()) return false;
    Recorder recorder(resources, fields, pointer, _entries);
    reflect(recorder);
    _nodeReferences = recorder.nodeReferences();
    // A partial tape is not kept. An empty one plays through as finished without setting anything,
    // so callers must go by this result and not by a later play.
    if (!recorder.ok()) _entries.clear();
    return recorder.ok();
}

bool FieldTape::PlayValues(const Reflect& reflect) const {
    Player player(_entries, nullptr, nullptr);
    reflect(player);
    return player.finished();
}

bool FieldTape::PlayNodeReferences(const Reflect& reflect, Node& base, const std::string& file) const {
    // Requires a base whose tree is already built, since paths may lead to any node in it. A
    // LoadError leaves the references before it set.
    Player player(_entries, &base, &file);
    reflect(player);
    return player.finished();
}

}  // namespace engine
