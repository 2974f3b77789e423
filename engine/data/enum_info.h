#pragma once
#include <span>
#include <string_view>
#include <type_traits>

namespace engine {

struct EnumMember {
    std::string_view name;
    int value;
};

// An enumeration reflects by member name and by number once it declares its members:
//   inline std::span<const EnumMember> EnumMembers(CableLengthType) { return kCableLengthTypeMembers; }
// found by argument-dependent lookup.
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

}  // namespace engine

#define ENGINE_ENUM_MEMBERS(Type, ...)                                                      \
    inline std::span<const ::engine::EnumMember> EnumMembers(Type) {                        \
        static constexpr ::engine::EnumMember members[] = {__VA_ARGS__};                   \
        return members;                                                                     \
    }
