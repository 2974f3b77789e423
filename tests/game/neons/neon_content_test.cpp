// Signs, camera colours and stage sets that cannot be shown are faults that name the file and
// the JSON pointer, both when the game installs them and in the level tool's report.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/data/load_error.h"
#include "engine/scene/resources.h"
#include "game/levels/content_validator.h"
#include "game/neons/neon_installer.h"
#include "game/neons/neons_config.h"
#include "game/presentation/camera_config.h"
#include "game/presentation/floor_controller.h"
#include "tests/support/temp_folder.h"

namespace wirecity {
namespace {

// Callers pass the path as the content itself refers to it, without an extension. For example
// "prefabs/flat" becomes prefabs/flat.json under the root.
void Write(const std::filesystem::path& root, const std::string& path, const std::string& text) {
    const auto file = root / (path + ".json");
    // An output stream does not create missing folders, so without this nested paths such as
    // stages/sets/control would silently write nothing.
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and can be read straight after. Opening it also empties an existing file, which is how a
    // test case replaces one good file with a broken one.
    std::ofstream(file) << text;
}

// A content folder with two colours, a stage set of two one-board stages and two good signs.
void WriteGoodContent(const std::filesystem::path& root) {
    Write(root, "colors/red", R"({"type": "ElectroColorConfig", "id": "Red"})");
    Write(root, "colors/blue", R"({"type": "ElectroColorConfig", "id": "Blue"})");
    Write(root, "segments/board", R"({"name": "Board", "components": [{"type": "SegmentView"}]})");
    Write(root, "stages/a", R"({"type": "StageConfig", "segmentPaths": ["segments/board"]})");
    Write(root, "stages/b", R"({"type": "StageConfig", "segmentPaths": ["segments/board"]})");
    Write(root, "stages/sets/control", R"({"type": "StagesSet", "stages": ["stages/a", "stages/b"]})");
    // An empty floorMaterials list is part of the good content and must not count as a fault,
    // while cameraColors needs at least one entry.
    Write(root, "configs/floor", R"({"type": "FloorConfig", "floorMaterials": [], "cameraColors": ["#cfe6ff"]})");
    // A flat sign has one renderer for each part. The two colours here are matched by the two
    // NeonTubes on Part0 and Part1, and dropping either node makes the sign faulty.
    Write(root, "prefabs/flat", R"({"name": "Flat", "components": [{"type": "NeonView", "fields": {"neonColors": ["colors/red", "colors/blue"]}}],
        "children": [{"name": "Tubes", "components": [{"type": "NeonSignFlat"}], "children": [
          {"name": "Part0", "components": [{"type": "NeonTubes", "fields": {"strokes": [{"points": [[0, 0], [0, 1]]}]}}]},
          {"name": "Part1", "components": [{"type": "NeonTubes", "fields": {"strokes": [{"points": [[1, 0], [1, 1]]}]}}]}]}]})");
    // A spatial sign draws all its parts with one NeonTubes, so its slots come from the strokes'
    // part numbers. Parts 0 and 1 give two slots for the two colours.
    Write(root, "prefabs/spatial", R"({"name": "Spatial", "components": [{"type": "NeonView", "fields": {"neonColors": ["colors/red", "colors/blue"]}}],
        "children": [{"name": "Tubes", "components": [{"type": "NeonSignSpatial"}, {"type": "NeonTubes", "fields": {"strokes": [
          {"part": 0, "points": [[0, 0], [0, 1]]}, {"part": 1, "points": [[1, 0], [1, 1]]}]}}]}]})");
    // Neither sign names a collectionSprite, so a sign without a picture has to pass. Only a
    // picture that is named and cannot be used is a fault.
    Write(root, "neons/flat", R"({"type": "NeonConfig", "id": "flat", "view": "prefabs/flat"})");
    Write(root, "neons/spatial", R"({"type": "NeonConfig", "id": "spatial", "view": "prefabs/spatial"})");
    Write(root, "configs/neons", R"({"type": "NeonsConfig", "neons": ["neons/flat", "neons/spatial"]})");
}

TEST(NeonContent, GoodSignsPassAndEachBrokenOneIsNamedByFileAndPointer) {
    struct Case {
        const char* what;
        const char* path;
        const char* text;
        const char* fault;  // the file and pointer the report names
    };
    // Each row rewrites one file of the good content, so the fault it expects can come from
    // nothing else. An empty path leaves the content as it was and an empty fault expects a clean
    // report. The spatial row puts its NeonView second, so the expected pointer is /components/1
    // where the flat row has /components/0, which shows that the index is worked out from the
    // file.
    const Case cases[] = {
        {"none", "", "", ""},
        {"flat sign with fewer renderers than colours", "prefabs/flat",
         R"({"name": "Flat", "components": [{"type": "NeonView", "fields": {"neonColors": ["colors/red", "colors/blue"]}}],
            "children": [{"name": "Tubes", "components": [{"type": "NeonSignFlat"}], "children": [
              {"name": "Part0", "components": [{"type": "NeonTubes", "fields": {"strokes": [{"points": [[0, 0], [0, 1]]}]}}]}]}]})",
         "prefabs/flat.json: /components/0/fields/neonColors"},
        {"spatial sign with fewer slots than colours", "prefabs/spatial",
         R"({"name": "Spatial", "components": [{"type": "NeonSignSpatial"}, {"type": "NeonView", "fields": {"neonColors": ["colors/red", "colors/blue"]}},
              {"type": "NeonTubes", "fields": {"strokes": [{"part": 0, "points": [[0, 0], [0, 1]]}]}}]})",
         "prefabs/spatial.json: /components/1/fields/neonColors"},
        {"no signs", "configs/neons", R"({"type": "NeonsConfig", "neons": []})", "configs/neons.json: /neons"},
        {"a sign whose picture is not there", "neons/flat",
         R"({"type": "NeonConfig", "id": "flat", "view": "prefabs/flat", "collectionSprite": "ui/neons/flat.png"})",
         "neons/flat.json: /collectionSprite"},
        {"a sign whose picture lies outside the content", "neons/spatial",
         R"({"type": "NeonConfig", "id": "spatial", "view": "prefabs/spatial", "collectionSprite": "../spatial.png"})",
         "neons/spatial.json: /collectionSprite"},
        {"no camera colours", "configs/floor", R"({"type": "FloorConfig", "floorMaterials": [], "cameraColors": []})",
         "configs/floor.json: /cameraColors"},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case keeps one case's broken file from leaking into the next.
        testing::TempFolder folder;
        WriteGoodContent(folder.path);
        // This has to come after the good content, or the good version would overwrite the broken
        // one.
        if (*c.path) Write(folder.path, c.path, c.text);
        engine::Resources resources(folder.path);
        const std::vector<ContentFault> faults = ContentValidator(resources).Validate();
        // The unbroken case ends here, since it has no fault for the installers to throw.
        if (!*c.fault) {
            EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults[0].message);
            continue;
        }
        // One broken file must give one fault, with no follow-on reports from the files that refer
        // to it. When there are several, the message shows the second, the unexpected extra. The
        // empty check comes first, so the remainder is never taken by zero.
        ASSERT_EQ(faults.size(), 1u) << c.what << (faults.empty() ? "" : ": " + faults[1 % faults.size()].message);
        EXPECT_NE(faults[0].message.find(c.fault), std::string::npos) << c.what << ": " << faults[0].message;

        // The game's installers stop the load with the same fault.
        std::string thrown;
        try {
            // Camera colours are checked by a different installer from the signs. Every other
            // broken row is reached from configs/neons, either directly or through the signs and
            // prefabs it lists.
            if (std::string(c.path) == "configs/floor") {
                CameraInstaller::ValidateCameraColors(resources.Load<FloorConfig>("configs/floor"), resources);
            } else {
                NeonInstaller::Validate(resources.Load<NeonsConfig>("configs/neons"), resources);
            }
        } catch (const engine::LoadError& error) {
            thrown = error.what();
        }
        EXPECT_NE(thrown.find(c.fault), std::string::npos) << c.what << ": " << thrown;
    }
}

}  // namespace
}  // namespace wirecity
