#pragma once
#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <type_traits>

namespace engine {

struct EnumMember {
    std::string_view name;
    int value;
};

// An enumeration reflects by member name and by number once it declares its members, which
// ENGINE_ENUM does from the one list that declares the enumeration:
//   ENGINE_ENUM(CableLengthType, None, Micro, Tiny);
// EnumMembers(CableLengthType) is then found by argument-dependent lookup.
template <class E>
concept ReflectedEnum = std::is_enum_v<E> && requires(E e) {
    { EnumMembers(e) } -> std::convertible_to<std::span<const EnumMember>>;
};

template <ReflectedEnum E>
std::string_view EnumName(E value) {
    for (const EnumMember& m : EnumMembers(E{})) {
        if (m.value == static_cast<int>(value)) return m.name;
    }
    return {};
}

namespace enum_list {

// Reads the members' own text, "None = 0, Micro, Tiny", as the compiler numbers them.
constexpr bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

constexpr std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

constexpr int ReadInt(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') throw "an enumeration member's value is a plain whole number";
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

constexpr size_t Count(std::string_view list) {
    size_t count = 0;
    while (!list.empty()) {
        const size_t comma = list.find(',');
        if (!Trim(list.substr(0, comma)).empty()) ++count;
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    return count;
}

template <size_t N>
constexpr std::array<EnumMember, N> Read(std::string_view list) {
    std::array<EnumMember, N> members{};
    size_t i = 0;
    int next = 0;
    while (!list.empty()) {
        const size_t comma = list.find(',');
        const std::string_view item = Trim(list.substr(0, comma));
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        if (item.empty()) continue;
        const size_t equals = item.find('=');
        const int value = equals == std::string_view::npos ? next : ReadInt(Trim(item.substr(equals + 1)));
        members[i++] = {Trim(item.substr(0, equals)), value};
        next = value + 1;
    }
    return members;
}

}  // namespace enum_list
}  // namespace engine

#define ENGINE_ENUM_MEMBERS_OF_(Type, ...)                                                                    \
    std::span<const ::engine::EnumMember> EnumMembers(Type) {                                                 \
        static constexpr auto members =                                                                       \
            ::engine::enum_list::Read<::engine::enum_list::Count(#__VA_ARGS__)>(#__VA_ARGS__);                \
        return members;                                                                                       \
    }

// An enumeration and its members' names from one list, at namespace scope.
#define ENGINE_ENUM(Type, ...)          \
    enum class Type : int { __VA_ARGS__ }; \
    inline ENGINE_ENUM_MEMBERS_OF_(Type, __VA_ARGS__)

// The same inside a class.
#define ENGINE_NESTED_ENUM(Type, ...)   \
    enum class Type : int { __VA_ARGS__ }; \
    friend ENGINE_ENUM_MEMBERS_OF_(Type, __VA_ARGS__)
