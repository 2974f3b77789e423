#include "engine/scene/template_instancer.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/data/load_error.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_scene.h"

namespace wirecity::testing {
namespace {

void Write(const TempFolder& folder, const std::string& name, const std::string& text) {
    std::filesystem::create_directories((folder.path / name).parent_path());
    std::ofstream(folder.path / (name + ".json")) << text;
}

std::string Nested(int levels) {
    std::string text = "{}";
    for (int i = 0; i < levels; ++i) text = R"({"name": "N", "children": [)" + text + "]}";
    return text;
}

std::string Wide(int children) {
    std::string text = R"({"children": [)";
    for (int i = 0; i < children; ++i) text += i ? ", {}" : "{}";
    return text + "]}";
}

TEST(TemplateInstancer, RefusesTreesTooDeepOrTooLargeAndLeavesNothingBehind) {
    TempFolder folder;
    Write(folder, "fine", Nested(40));
    Write(folder, "deep", Nested(70));
    Write(folder, "wide", Wide(engine::TemplateInstancer::kMaxNodes + 1));
    // A chain of templates, each instancing the next: deep across files, shallow in each.
    const int chain = 100;
    for (int i = 0; i < chain; ++i) {
        Write(folder, "chain/" + std::to_string(i),
              i + 1 < chain ? R"({"children": [{"template": "chain/)" + std::to_string(i + 1) + R"("}]})" : "{}");
    }
    Write(folder, "far", R"({"position": [1e39, 0, 0]})");
    TestScene scene(folder.path);
    EXPECT_NO_THROW(scene.Instantiate("fine"));
    struct Case {
        const char* name;
        const char* file;
        const char* expected;
    } const cases[] = {
        {"deep", "deep", "nested at most 64 deep"},
        {"wide", "wide", "at most 20000 nodes"},
        {"chain/0", "chain/", "nested at most 64 deep"},
        {"far", "far", "finite numbers"},
    };
    for (const Case& c : cases) {
        const size_t before = scene.scene().root().children().size();
        try {
            scene.Instantiate(c.name);
            ADD_FAILURE() << c.name << ": built";
        } catch (const engine::LoadError& error) {
            EXPECT_NE(error.file.find(c.file), std::string::npos) << error.what();
            EXPECT_NE(error.expected.find(c.expected), std::string::npos) << error.what();
        }
        scene.Step();
        EXPECT_EQ(scene.scene().root().children().size(), before) << c.name;
    }
}

}  // namespace
}  // namespace wirecity::testing
