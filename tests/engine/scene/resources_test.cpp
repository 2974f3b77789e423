#include "engine/scene/resources.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

using wirecity::testing::TempFolder;

void Write(const TempFolder& folder, const std::string& name, const std::string& text) {
    std::ofstream(folder.path / (name + ".json")) << text;
}

TEST(Resources, AssetFieldsSitBesideTheTypeOrInsideFields) {
    TempFolder folder;
    // Materials name shaders of the folder's shaders/.
    std::filesystem::create_directories(folder.path / "shaders");
    std::ofstream(folder.path / "shaders/a.glsl") << "void main() {}\n";
    std::ofstream(folder.path / "shaders/b.glsl") << "void main() {}\n";
    Write(folder, "beside", R"({"type": "Material", "shader": "a", "floats": {"_Rad": 0.5}})");
    Write(folder, "inside", R"({"type": "Material", "fields": {"shader": "b", "floats": {"_Rad": 0.25}}})");
    Resources resources(folder.path);
    EXPECT_EQ(resources.Load<Material>("beside").shader, "a");
    EXPECT_EQ(resources.Load<Material>("inside").shader, "b");
    EXPECT_EQ(resources.Load<Material>("inside").GetFloat("_Rad"), 0.25f);
}

TEST(Resources, NestedFieldsMustBeAnObjectAloneBesideTheTypeAndErrorsPointInsideIt) {
    TempFolder folder;
    Write(folder, "list", R"({"type": "Material", "fields": [1]})");
    Write(folder, "both", R"({"type": "Material", "fields": {}, "shader": "shaders/a"})");
    Write(folder, "wrong", R"({"type": "Material", "fields": {"shader": 3}})");
    Resources resources(folder.path);
    const std::pair<const char*, const char*> cases[] = {{"list", "/fields"}, {"both", "/fields"}, {"wrong", "/fields/shader"}};
    for (const auto& [name, pointer] : cases) {
        try {
            resources.Load<Material>(name);
            ADD_FAILURE() << name << ": loaded";
        } catch (const LoadError& error) {
            EXPECT_EQ(error.file, resources.DisplayName(name)) << name;
            EXPECT_EQ(error.pointer, pointer) << name;
        }
    }
}

}  // namespace
}  // namespace engine
