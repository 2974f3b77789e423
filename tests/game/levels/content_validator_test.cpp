/*
 * Runs the content validator over two folders: the game's own content, which must give no fault,
 * and a fixture broken on purpose, whose faults must come back in a fixed order. Both go through
 * an engine resources object opened on the folder, and faults are returned as a list of file and
 * message.
 */
#include "game/levels/content_validator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/scene/resources.h"
#include "tests/support/test_scene.h"

namespace wirecity {
namespace {

using ::testing::HasSubstr;

std::vector<std::string> Messages(const std::vector<ContentFault>& faults) {
    std::vector<std::string> messages;
    for (const auto& fault : faults) messages.push_back(fault.message);
    return messages;
}

TEST(ContentValidator, TheGameContentHasNoFault) {
    engine::Resources resources(testing::ContentFolder());
    ContentValidator validator(resources);
    EXPECT_THAT(Messages(validator.Validate()), ::testing::IsEmpty());
    // Guards against an empty pass: a validator that read nothing would report no fault either.
    EXPECT_GT(validator.documentsRead(), 20);
}

TEST(ContentValidator, ReportsEveryFaultWithItsFileAndGoesOn) {
    engine::Resources resources(testing::FixturesFolder() / "levels/broken");
    const auto faults = ContentValidator(resources).Validate();

    struct Expected {
        const char* file;
        const char* text;
    };
    const Expected expected[] = {
        {"configs/cut_short.json", ""},
        {"prefabs/odd.json", "NoSuchComponent"},
        {"stages/first.json", "/segmentPaths/1"},
        {"stages/first.json", "/segmentPaths/2"},
        {"stages/sets/control.json", "/stages/1"},
    };
    // The sizes must match before going on, because the loop and the checks after it index both
    // lists by position.
    ASSERT_EQ(faults.size(), std::size(expected)) << ::testing::PrintToString(Messages(faults));
    for (size_t i = 0; i < faults.size(); ++i) {
        EXPECT_THAT(faults[i].file, HasSubstr(expected[i].file));
        EXPECT_THAT(faults[i].message, HasSubstr(expected[i].text));
    }
    EXPECT_THAT(faults[2].message, HasSubstr("segments/nowhere"));
    EXPECT_THAT(faults[3].message, HasSubstr("SegmentView"));
}

}  // namespace
}  // namespace wirecity
