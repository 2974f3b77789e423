// Tubes of absurd size are refused when the sign is built, naming the file and the field.
#include "game/neons/neon_tubes.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/data/load_error.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_scene.h"

namespace wirecity {
namespace {

// Builds a zigzag as JSON: a count of 3 gives [[0, 0], [1, 1], [2, 0]]. No two points coincide.
std::string Points(int count) {
    std::string list;
    for (int i = 0; i < count; ++i) list.append(i ? ", [" : "[").append(std::to_string(i)).append(", ").append(std::to_string(i % 2)).append("]");
    return "[" + list + "]";
}

TEST(NeonTubes, StrokesPartsAndSidesBeyondASignAreRefusedWithFileAndPointer) {
    struct Case {
        std::string fields;
        std::string pointer;  // "" when the tubes build
    };
    // The first case is as large as this test expects to build: part 63, 4096 points, 32 sides.
    // The fourth spreads 2048 + 2049 = 4097 points over two strokes, neither too long alone, so
    // the pointer names the whole list and not one stroke.
    const Case cases[] = {
        {R"({"strokes": [{"part": 63, "points": )" + Points(4096) + "}], \"sides\": 32}", ""},
        {R"({"strokes": [{"part": 64, "points": [[0, 0], [0, 1]]}]})", "/components/0/fields/strokes/0/part"},
        {R"({"strokes": [{"points": [[0, 0], [0, 1]]}, {"part": 2000000000, "points": [[0, 0], [0, 1]]}]})",
         "/components/0/fields/strokes/1/part"},
        {R"({"strokes": [{"points": )" + Points(2048) + "}, {\"points\": " + Points(2049) + "}]}",
         "/components/0/fields/strokes"},
        {R"({"strokes": [{"points": [[0, 0], [0, 1]]}], "sides": 100000})", "/components/0/fields/sides"},
        {R"({"strokes": [{"points": [[0, 0], [0, 1]]}], "sides": -8})", "/components/0/fields/sides"},
    };
    testing::TempFolder content;
    std::filesystem::create_directories(content.path / "prefabs");
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string name = "prefabs/tubes" + std::to_string(i);
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the scene reads it.
        std::ofstream(content.path / (name + ".json"))
            << R"({"name": "Tubes", "components": [{"type": "NeonTubes", "fields": )" << cases[i].fields << "}]}";
        testing::TestScene scene(content.path);
        try {
            const auto* tubes = scene.Instantiate(name).GetComponent<NeonTubes>();
            EXPECT_EQ(cases[i].pointer, "") << "case " << i << " built";
            ASSERT_TRUE(tubes);
            // Parts are counted up to the highest index: the only stroke has part 63, which makes
            // 64.
            EXPECT_EQ(tubes->partCount(), 64u);
        } catch (const engine::LoadError& e) {
            // Only the end of the path is looked for, as the temporary folder may stand before it.
            EXPECT_NE(e.file.find(name + ".json"), std::string::npos) << e.what();
            EXPECT_EQ(e.pointer, cases[i].pointer) << e.what();
        }
    }
}

}  // namespace
}  // namespace wirecity
