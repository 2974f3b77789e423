#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/field_visitor.h"

namespace engine {

class Resources;

// One authored field of an object, found through its Reflect, as a person reads and types it.
struct FieldText {
    std::string pointer;  // JSON pointer from the object: "/segmentCheckDelay", "/colors/2"
    std::string kind;     // what the text must be: "number", "whole number", "boolean", ...
    std::string text;     // the current value
    bool editable = true;  // false for the heads of lists and objects, and node references
};

// Every field of reflect in the order it declares them; lists and objects come as a head
// followed by their elements or fields.
std::vector<FieldText> ListFieldTexts(const std::function<void(FieldVisitor&)>& reflect);

// The outcome of setting one field from text.
struct FieldTextEdit {
    bool applied = false;
    std::string message;           // why the text was refused
    nlohmann::ordered_json value;  // the field's new value as content JSON writes it
};

// Converts text to the type of the field at pointer and stores it; a text the type cannot hold
// changes nothing and says what was expected. Asset references load through resources.
FieldTextEdit SetFieldFromText(const std::function<void(FieldVisitor&)>& reflect, std::string_view pointer,
                               std::string_view text, Resources& resources);

}  // namespace engine
