#pragma once
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/field_visitor.h"

namespace engine {

class Resources;

// Reads authored fields from a JSON object. Missing fields keep their values; unknown fields,
// wrong types and references that resolve to nothing stop the load with a LoadError.
class JsonFieldReader final : public FieldVisitor {
public:
    enum class Mode {
        Values,          // values and asset references; node references are only checked for shape
        NodeReferences,  // only node and component references, resolved against base
    };

    JsonFieldReader(Resources& resources, const nlohmann::json& object, std::string file, std::string pointer,
                    Mode mode = Mode::Values, Node* base = nullptr);

    // Visits the fields of reflect; then reports any field of the object that was not visited.
    void Read(const std::function<void(FieldVisitor&)>& reflect);

protected:
    void VisitBool(std::string_view name, bool& value) override;
    void VisitInt(std::string_view name, int& value) override;
    void VisitFloat(std::string_view name, float& value) override;
    void VisitString(std::string_view name, std::string& value) override;
    void VisitFloats(std::string_view name, float* values, int count) override;
    void VisitRotation(std::string_view name, Quat& value) override;
    void VisitColor(std::string_view name, Color& value) override;
    void VisitTemplate(std::string_view name, TemplateRef& value) override;
    void VisitEnum(std::string_view name, int& value, std::span<const EnumMember> members) override;
    void VisitAssetReference(std::string_view name, ReferenceSlot& slot) override;
    void VisitNodeReference(std::string_view name, ReferenceSlot& slot) override;
    void VisitObject(std::string_view name, const std::function<void(FieldVisitor&)>& reflect) override;
    void VisitList(std::string_view name, ListAccess& list) override;
    void VisitMap(std::string_view name, MapAccess& map) override;

private:
    struct Frame {
        const nlohmann::json* value;
        std::string pointer;
        std::vector<std::string> visited;
    };

    // The JSON value of a field of the current object or array, or nullptr when absent.
    const nlohmann::json* Field(std::string_view name, std::string& pointer);
    [[noreturn]] void Fail(const std::string& pointer, const std::string& expected) const;
    void CheckUnknown(const Frame& frame) const;

    Resources& _resources;
    std::string _file;
    Mode _mode;
    Node* _base;
    std::vector<Frame> _stack;
};

// Reads a number that a float holds (finite, within a float's range). False for anything else.
bool ReadFloat(const nlohmann::json& value, float& number);
// Reads a colour: [r, g, b], [r, g, b, a] or "#rrggbb" / "#rrggbbaa". False if it is none of these.
bool ReadColor(const nlohmann::json& value, Color& color);
// Reads a rotation: [x, y, z] Euler degrees or [x, y, z, w] quaternion.
bool ReadRotation(const nlohmann::json& value, Quat& rotation);
std::string JsonPointerEscape(std::string_view token);

}  // namespace engine
