/*
 * Turns the payload values of events into JSON fragments and declares the static writer that puts
 * them on a line. The argument's type picks the TraceText: plain overloads for bool, text, vectors
 * and nodes, constrained templates for numbers, enums, components and assets. Single values come
 * out as quoted strings, even numbers, and only lists become bare JSON arrays.
 */
#pragma once
#include <concepts>
#include <filesystem>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/format.h"
#include "engine/core/math.h"
#include "engine/data/asset.h"
#include "engine/data/enum_info.h"
#include "engine/scene/node.h"

namespace wirecity {

// Writes one JSON line per raise of a named event: frame, game time, event name, payload as text.
class EventTrace {
public:
    static bool Open(const std::filesystem::path& file);
    static void Close();
    static bool active() { return _active; }
    // args are JSON fragments: quoted texts, or arrays of them.
    static void Record(std::string_view eventName, const std::vector<std::string>& args);

private:
    // Follows the file: true only after an Open that succeeded, false again after Close.
    static inline bool _active = false;
};

// How a payload value reads in the trace, as a JSON fragment.
inline std::string TraceText(bool value) { return value ? "\"true\"" : "\"false\""; }
inline std::string TraceText(const std::string& value) { return engine::JsonQuote(value); }
inline std::string TraceText(std::string_view value) { return engine::JsonQuote(value); }
inline std::string TraceText(const char* value) { return engine::JsonQuote(value ? value : ""); }
// One string such as "(1, 2, 3)", not a JSON array of three numbers.
inline std::string TraceText(const engine::Vec3& v) {
    std::string text("(");
    text.append(engine::FormatNumber(v.x)).append(", ").append(engine::FormatNumber(v.y)).append(", ");
    text.append(engine::FormatNumber(v.z)).append(")");
    return engine::JsonQuote(text);
}
// A null node gives the quoted text "null", not JSON's own null.
inline std::string TraceText(const engine::Node* node) { return engine::JsonQuote(node ? node->Path() : "null"); }

// bool counts as arithmetic, so it is shut out here and keeps its own overload. A char reads as
// its code: 'A' gives "65".
template <class T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
std::string TraceText(T value) {
    if constexpr (std::is_floating_point_v<T>) return engine::JsonQuote(engine::FormatNumber(value));
    else return engine::JsonQuote(std::to_string(value));
}

template <class E>
    requires std::is_enum_v<E>
std::string TraceText(E value) {
    if constexpr (engine::ReflectedEnum<E>) {
        std::string_view name = engine::EnumName(value);
        if (!name.empty()) return engine::JsonQuote(name);
    }
    // Reached by enums without reflection and by values that have no name, so a stray 7 still
    // reads "7".
    return engine::JsonQuote(std::to_string(static_cast<long long>(value)));
}

// A component is told by its node's path, so two components on one node read alike.
template <class T>
    requires std::derived_from<T, engine::Component>
std::string TraceText(const T* component) {
    return engine::JsonQuote(component ? component->node().Path() : "null");
}

template <class T>
    requires std::derived_from<T, engine::Component>
std::string TraceText(const T& component) {
    return engine::JsonQuote(component.node().Path());
}

template <class T>
    requires std::derived_from<T, engine::Asset>
std::string TraceText(const T* asset) {
    return engine::JsonQuote(asset ? asset->resourcePath() : "null");
}

template <class T>
    requires std::derived_from<T, engine::Asset>
std::string TraceText(const T& asset) {
    return engine::JsonQuote(asset.resourcePath());
}

// {1, 2} gives ["1","2"] and an empty list gives []. This template has to stay below the others:
// for elements such as int or std::string, only overloads declared above it are found.
template <class T>
std::string TraceText(const std::vector<T>& list) {
    std::string out = "[";
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) out += ",";
        out += TraceText(list[i]);
    }
    return out + "]";
}

}  // namespace wirecity
