#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/scene/layers.h"

namespace engine {
namespace {

// The program names its layers once; a second, different name for a layer or a name on two
// layers would make saved content read differently, so both are refused.
TEST(Layers, NamingAgainIsHarmlessAndConflictingNamesAreRefused) {
    ASSERT_EQ(Layers::IndexOf("Default"), 0);
    const int free = Layers::kCount - 1;
    ASSERT_EQ(Layers::NameOf(free), "");
    Layers::Name(0, "Default");
    EXPECT_THROW(Layers::Name(0, "Floor"), std::logic_error);
    EXPECT_THROW(Layers::Name(free, "Default"), std::logic_error);
    EXPECT_THROW(Layers::Name(Layers::kCount, "Beyond"), std::logic_error);
    EXPECT_THROW(Layers::Name(free, ""), std::logic_error);
    EXPECT_EQ(Layers::NameOf(free), "");
    EXPECT_EQ(Layers::Mask({"Default", "NoSuchLayer"}), 1u);
}

}  // namespace
}  // namespace engine
