/*
 * Checks that one macro list yields both an enum and its table of names and values, at namespace
 * scope and inside a struct.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/data/enum_info.h"

namespace engine {
namespace {

ENGINE_ENUM(Sample,
    First,          // numbered from 0
    Fourth = 4,
    Fifth,          // after an explicit value, counting on from it
    Below = -1,
)

struct Holder {
    ENGINE_NESTED_ENUM(Inner, Open, Close)
};

TEST(EnumInfo, OneListDeclaresTheMembersAndTheirNamesAsTheCompilerNumbersThem) {
    std::vector<std::pair<std::string_view, int>> read;
    for (const EnumMember& m : EnumMembers(Sample{})) read.emplace_back(m.name, m.value);
    // Declaration order, not value order: Below is -1 yet comes last.
    const std::vector<std::pair<std::string_view, int>> expected = {{"First", 0}, {"Fourth", 4}, {"Fifth", 5}, {"Below", -1}};
    EXPECT_EQ(read, expected);
    EXPECT_EQ(static_cast<int>(Sample::Fifth), 5);
    EXPECT_EQ(EnumName(Sample::Below), "Below");
    // 2 lies in the gap between First at 0 and Fourth at 4, so no member carries it.
    EXPECT_EQ(EnumName(static_cast<Sample>(2)), "");
    EXPECT_EQ(EnumName(Holder::Inner::Close), "Close");
}

}  // namespace
}  // namespace engine
