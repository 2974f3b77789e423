/*
 * Shows reflected fields as rows of text and sets one field from typed text. A single visitor does
 * both: when listing it adds a row for each field it meets, and when setting it walks the same
 * reflection until a field's JSON pointer equals the target. The typed text is then parsed and
 * checked, and the field changed. The outcome goes into a FieldTextEdit, either as the JSON value
 * to store or as a message naming what was expected.
 */
#include "engine/data/field_text.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/format.h"
#include "engine/data/json_field_reader.h"
#include "engine/data/load_error.h"
#include "engine/scene/resources.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// One number as typed; a whole number stays whole in the JSON, as authors write counts.
bool ParseNumber(std::string_view token, double& number, Json& json) {
    if (token.empty()) return false;
    if (token.front() == '+') token.remove_prefix(1);
    // Text without a point or exponent is tried as an integer first, so "12" stays 12 in the JSON.
    // A whole number too large for 64 bits falls through and is read as a double.
    if (token.find_first_of(".eE") == std::string_view::npos) {
        long long whole = 0;
        const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), whole);
        if (error == std::errc() && end == token.data() + token.size()) {
            number = double(whole);
            json = whole;
            return true;
        }
    }
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), number);
    // The end check turns down trailing characters, as in "12abc"; the finite check turns down
    // "inf" and "nan", which from_chars accepts.
    if (error != std::errc() || end != token.data() + token.size() || !std::isfinite(number)) return false;
    json = number;
    return true;
}

// The loader's readers take plain JSON.
nlohmann::json Plain(const Json& value) { return nlohmann::json::parse(value.dump()); }

// Checked before narrowing, because converting a double beyond float's range, such as 1e39, is
// undefined.
bool FitsFloat(double number) { return std::fabs(number) <= double(std::numeric_limits<float>::max()); }

// Numbers separated by commas or spaces, with or without the brackets of a JSON list.
bool ParseNumbers(std::string_view text, std::vector<double>& numbers, Json& json) {
    // The trimmed string needs a name of its own, since rest is a view into it for the whole loop.
    std::string trimmed = Trim(text);
    std::string_view rest = trimmed;
    // Only a matching pair of brackets comes off. In "[1, 2" the bracket stays on the first token,
    // which then fails to parse.
    if (rest.size() >= 2 && rest.front() == '[' && rest.back() == ']') rest = rest.substr(1, rest.size() - 2);
    json = Json::array();
    while (true) {
        // A run of separators counts as one, so "1,, 2" gives two numbers. Empty text succeeds
        // with an empty array; checking how many numbers came is left to the caller.
        const size_t start = rest.find_first_not_of(", \t");
        if (start == std::string_view::npos) break;
        rest.remove_prefix(start);
        const size_t end = rest.find_first_of(", \t");
        double number = 0.0;
        Json item;
        if (!ParseNumber(rest.substr(0, end), number, item) || !FitsFloat(number)) return false;
        numbers.push_back(number);
        json.push_back(item);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end);
    }
    return true;
}

std::string NumbersText(const float* values, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? ", " : "") + FormatNumber(values[i]);
    return text;
}

// Writes hex only when every channel it needs lies within 0.001 of a whole step of 255, so that
// little is lost: 1, 0.2, 0, 1 gives 255, 51, 0 and "#ff3300". A channel between steps or outside
// 0 to 1 makes the whole colour a list of four numbers.
std::string ColorText(const Color& color) {
    const float channels[4] = {color.r, color.g, color.b, color.a};
    std::string hex = "#";
    static constexpr char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < 4; ++i) {
        const float scaled = channels[i] * 255.0f;
        const float rounded = std::round(scaled);
        if (std::fabs(scaled - rounded) > 1e-3f || rounded < 0.0f || rounded > 255.0f) {
            return NumbersText(channels, 4);
        }
        // Full alpha is left out, which gives the six-digit form.
        if (i == 3 && rounded == 255.0f) break;
        hex += kDigits[int(rounded) / 16];
        hex += kDigits[int(rounded) % 16];
    }
    return hex;
}

// The constructor picks the mode: _rows is set only for listing, _edit and _resources only for
// setting. Each visit of a plain field must therefore call List before Targets, since List ends
// the visit when listing and what follows uses the pointers that only setting has. On a refusal
// found() is still true, because it tells that the field exists, not that the text was accepted.
class FieldTextVisitor final : public FieldVisitor {
public:
    // Lists every field into rows.
    explicit FieldTextVisitor(std::vector<FieldText>& rows) : _rows(&rows) {}
    // Sets the field at target from text.
    FieldTextVisitor(std::string_view target, std::string_view text, Resources& resources, FieldTextEdit& edit)
        : _target(target), _text(text), _resources(&resources), _edit(&edit) {}

    bool found() const { return _found; }

protected:
    void VisitBool(std::string_view name, bool& value) override {
        const std::string p = Pointer(name);
        if (List(p, "true or false", value ? "true" : "false") || !Targets(p)) return;
        if (_text == "true" || _text == "false") {
            value = _text == "true";
            Apply(value);
        } else {
            Refuse("true or false");
        }
    }

    void VisitInt(std::string_view name, int& value) override {
        const std::string p = Pointer(name);
        if (List(p, "whole number", std::to_string(value)) || !Targets(p)) return;
        const std::string text = Trim(_text);
        double number = 0.0;
        Json json;
        // The JSON type decides, not the value: "3.0" and "1e3" are refused because their point or
        // exponent made them doubles.
        if (!ParseNumber(text, number, json) || !json.is_number_integer()) return Refuse("a whole number");
        // ParseNumber takes 64-bit numbers, so the range is checked before the cast to int.
        if (number < double(std::numeric_limits<int>::min()) || number > double(std::numeric_limits<int>::max())) {
            return Refuse("a 32-bit whole number");
        }
        value = int(number);
        Apply(json);
    }

    void VisitFloat(std::string_view name, float& value) override {
        const std::string p = Pointer(name);
        if (List(p, "number", FormatNumber(value)) || !Targets(p)) return;
        double number = 0.0;
        Json json;
        if (!ParseNumber(Trim(_text), number, json)) return Refuse("a number");
        if (!FitsFloat(number)) return Refuse("a number within a float's range");
        value = float(number);
        // A whole number typed into a float is written as authors write floats, "3.0".
        Apply(json.is_number_integer() ? Json(number) : json);
    }

    void VisitString(std::string_view name, std::string& value) override {
        const std::string p = Pointer(name);
        if (List(p, "text", value) || !Targets(p)) return;
        // Text is taken exactly as typed, with its leading and trailing spaces.
        value = std::string(_text);
        Apply(value);
    }

    void VisitFloats(std::string_view name, float* values, int count) override {
        const std::string p = Pointer(name);
        if (List(p, std::to_string(count) + " numbers", NumbersText(values, count)) || !Targets(p)) return;
        std::vector<double> numbers;
        Json json;
        // All the numbers are parsed and counted before the first is stored, so a refusal leaves
        // the field as it was.
        if (!ParseNumbers(_text, numbers, json) || int(numbers.size()) != count) {
            return Refuse(std::to_string(count) + " numbers separated by commas");
        }
        for (int i = 0; i < count; ++i) values[i] = float(numbers[size_t(i)]);
        Apply(json);
    }

    void VisitRotation(std::string_view name, Quat& value) override {
        const std::string p = Pointer(name);
        const Vec3 degrees = EulerDegrees(value);
        // NumbersText reads the three angles as consecutive floats, starting at x.
        if (List(p, "rotation", NumbersText(&degrees.x, 3)) || !Targets(p)) return;
        std::vector<double> numbers;
        Json json;
        if (!ParseNumbers(_text, numbers, json) || !ReadRotation(Plain(json), value)) {
            return Refuse("a rotation: x, y, z in degrees or a quaternion x, y, z, w");
        }
        // The JSON keeps the numbers as typed, so degrees stay degrees even though the field now
        // holds a quaternion.
        Apply(json);
    }

    void VisitColor(std::string_view name, Color& value) override {
        const std::string p = Pointer(name);
        if (List(p, "colour", ColorText(value)) || !Targets(p)) return;
        const std::string text = Trim(_text);
        std::vector<double> numbers;
        Json json = text;
        // Text starting with "#" goes on as a string. Anything else is tried as numbers; on
        // failure json is set back to the text, because ParseNumbers has already replaced it with
        // a partial array. ReadColor then makes the final decision.
        if (!text.empty() && text.front() != '#' && !ParseNumbers(text, numbers, json)) json = text;
        if (!ReadColor(Plain(json), value)) return Refuse("a colour: #rrggbb, #rrggbbaa or r, g, b[, a]");
        Apply(json);
    }

    void VisitTemplate(std::string_view name, TemplateRef& value) override {
        const std::string p = Pointer(name);
        if (List(p, "template path", value.path) || !Targets(p)) return;
        const std::string path = Trim(_text);
        // An empty path skips the check, which lets the author clear the field.
        if (!path.empty() && !_resources->Exists(path)) return Refuse("an existing template");
        value.path = path;
        Apply(path);
    }

    void VisitEnum(std::string_view name, int& value, std::span<const EnumMember> members) override {
        const std::string p = Pointer(name);
        std::string names;
        // The bare number stays as the text when no member has this value.
        std::string current = std::to_string(value);
        for (const EnumMember& m : members) {
            names += (names.empty() ? "" : ", ") + std::string(m.name);
            if (m.value == value) current = std::string(m.name);
        }
        if (List(p, "one of " + names, current) || !Targets(p)) return;
        const std::string text = Trim(_text);
        for (const EnumMember& m : members) {
            // Either the name or the number is accepted, but the JSON gets the name: with members
            // None, Micro, Tiny, typing 1 stores "Micro".
            if (text == m.name || text == std::to_string(m.value)) {
                value = m.value;
                Apply(std::string(m.name));
                return;
            }
        }
        Refuse("one of " + names);
    }

    void VisitAssetReference(std::string_view name, ReferenceSlot& slot) override {
        const std::string p = Pointer(name);
        if (List(p, "asset path", slot.CurrentText()) || !Targets(p)) return;
        const std::string path = Trim(_text);
        // Empty text clears the reference, and the JSON gets null rather than an empty string.
        if (path.empty()) {
            slot.SetAsset(nullptr);
            return Apply(nullptr);
        }
        if (!_resources->Exists(path)) return Refuse("an existing asset");
        if (_resources->IsLoading(path)) return Refuse("an asset that is not being loaded");
        try {
            // Loading happens during the edit, so a LoadError is caught and becomes part of the
            // refusal instead of escaping to the caller.
            if (!slot.SetAsset(&_resources->LoadAsset(path))) return Refuse("an asset of the field's type");
        } catch (const LoadError& error) {
            return Refuse(std::string("an asset that loads (") + error.what() + ")");
        }
        Apply(path);
    }

    void VisitNodeReference(std::string_view name, ReferenceSlot& slot) override {
        const std::string p = Pointer(name);
        // The row is listed as not editable, and a target that names it anyway is found and then
        // refused.
        if (List(p, "node path", slot.CurrentText(), false) || !Targets(p)) return;
        Refuse("a field that is not a node reference; those are set in the scene");
    }

    void VisitObject(std::string_view name, const std::function<void(FieldVisitor&)>& reflect) override {
        const std::string p = Pointer(name);
        // Listing goes into every object; setting goes only into one that encloses the target. A
        // target naming the object itself matches nothing and ends as not found. Lists and maps
        // follow the same rule.
        if (!List(p, "object", "", false) && !Within(p)) return;
        Descend(p, [&] { reflect(*this); });
    }

    void VisitList(std::string_view name, ListAccess& list) override {
        const std::string p = Pointer(name);
        const size_t size = list.Size();
        if (!List(p, "list of " + std::to_string(size), "", false) && !Within(p)) return;
        Descend(p, [&] {
            // The loop stops once the target has been met, as nothing after it can match.
            for (size_t i = 0; i < size && !_found; ++i) list.VisitElement(i, *this);
        });
    }

    void VisitMap(std::string_view name, MapAccess& map) override {
        const std::string p = Pointer(name);
        if (!List(p, "map", "", false) && !Within(p)) return;
        Descend(p, [&] {
            for (const std::string& key : map.Keys()) {
                if (_found) break;
                map.VisitValue(key, *this);
            }
        });
    }

private:
    // The path is empty at the root, so a top-level field "keys" gets the pointer "/keys".
    std::string Pointer(std::string_view name) const { return _path + "/" + JsonPointerEscape(name); }

    // In listing mode, adds the row and answers true.
    bool List(const std::string& pointer, std::string kind, std::string text, bool editable = true) {
        if (!_rows) return false;
        _rows->push_back({pointer, std::move(kind), std::move(text), editable});
        return true;
    }
    bool Targets(const std::string& pointer) {
        // After the first match nothing else matches, so at most one field is set in a walk.
        if (_found || pointer != _target) return false;
        _found = true;
        return true;
    }
    bool Within(const std::string& pointer) const {
        // The slash check keeps whole names apart: "/key" is a prefix of "/keys" but does not
        // enclose it. The size check before it keeps the index in range.
        return !_found && _target.size() > pointer.size() && _target.compare(0, pointer.size(), pointer) == 0 &&
               _target[pointer.size()] == '/';
    }
    template <class F>
    void Descend(const std::string& pointer, F&& body) {
        // The outer path is put back after the body, so that the next sibling's pointer starts
        // from the right parent.
        const std::string outer = std::move(_path);
        _path = pointer;
        body();
        _path = outer;
    }
    void Apply(Json value) {
        _edit->applied = true;
        _edit->value = std::move(value);
    }
    // The text in expected is a noun phrase, since it is completed as: a number, not "abc".
    void Refuse(const std::string& expected) {
        _edit->applied = false;
        _edit->message = expected + ", not \"" + std::string(_text) + "\"";
    }

    std::vector<FieldText>* _rows = nullptr;
    std::string _target;
    // A view, not a copy: the typed text must outlive the visitor.
    std::string_view _text;
    Resources* _resources = nullptr;
    FieldTextEdit* _edit = nullptr;
    std::string _path;
    bool _found = false;
};

}  // namespace

std::vector<FieldText> ListFieldTexts(const std::function<void(FieldVisitor&)>& reflect) {
    std::vector<FieldText> rows;
    FieldTextVisitor visitor(rows);
    reflect(visitor);
    return rows;
}

FieldTextEdit SetFieldFromText(const std::function<void(FieldVisitor&)>& reflect, std::string_view pointer,
                               std::string_view text, Resources& resources) {
    FieldTextEdit edit;
    FieldTextVisitor visitor(pointer, text, resources, edit);
    reflect(visitor);
    // A refusal has already left its own message, so this one is only for a pointer that met no
    // field.
    if (!visitor.found()) edit.message = "a field of the asset at \"" + std::string(pointer) + "\"";
    return edit;
}

}  // namespace engine
