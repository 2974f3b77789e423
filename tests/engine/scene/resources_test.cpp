/*
 * Writes small JSON and text files into a temporary folder and loads them through Resources,
 * checking good content by its values and bad content by the LoadError it raises. An error is
 * judged by three parts: the file, a pointer to the place and a phrase saying what was expected.
 * The pointer is a path of fields when the JSON parses, and a line and column for broken syntax or
 * nesting that is too deep. Tests that load a material successfully first create the shader it
 * names.
 */
#include "engine/scene/resources.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

using wirecity::testing::TempFolder;

void Write(const TempFolder& folder, const std::string& name, const std::string& text) {
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before a load reads it.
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
    // A list is not an object, and even an empty "fields" may not stand beside another field, so
    // both are blamed on "/fields" itself. A wrong value within it keeps the prefix, giving
    // "/fields/shader".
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

// The LoadError that loading name gives, or an empty one when it loads.
LoadError LoadFault(Resources& resources, const std::string& name) {
    // Only LoadError is caught; another exception type would leave the helper and fail the test.
    try {
        resources.Load<Material>(name);
    } catch (const LoadError& error) {
        return error;
    }
    // Lets the callers' comparisons fail when a load unexpectedly succeeds, since they look for a
    // position or phrase that this error lacks.
    return LoadError("", "", "");
}

TEST(Resources, BrokenJsonNamesTheLineAndColumnAndCommentsAreAllowed) {
    TempFolder folder;
    std::filesystem::create_directories(folder.path / "shaders");
    std::ofstream(folder.path / "shaders/a.glsl") << "void main() {}\n";
    Write(folder, "commented", "// a material for tests\n{\"type\": \"Material\", /* the shader */ \"shader\": \"a\"}\n");
    Write(folder, "broken", "{\n  \"type\": \"Material\",\n  \"shader\": \"a\",,\n}\n");
    Write(folder, "cut", "{\"type\": \"Material\", \"shader\": ");
    Resources resources(folder.path);
    EXPECT_EQ(resources.Load<Material>("commented").shader, "a");
    const LoadError broken = LoadFault(resources, "broken");
    EXPECT_EQ(broken.file, resources.DisplayName("broken"));
    // Two blanks, "shader" in quotes, the colon, a blank, "a" in quotes and the first comma fill
    // 16 columns, so the second comma stands in column 17.
    EXPECT_EQ(broken.pointer, "line 3, column 17");
    EXPECT_NE(broken.expected.find("valid JSON ("), std::string::npos) << broken.what();
    // The text ends after 31 characters, and the error points one past the last of them.
    EXPECT_EQ(LoadFault(resources, "cut").pointer, "line 1, column 32");
}

TEST(Resources, RefusesWhatWouldRunAwayOrCannotBeHeld) {
    TempFolder folder;
    std::filesystem::create_directories(folder.path / "shaders");
    std::ofstream(folder.path / "shaders/a.glsl") << "void main() {}\n";
    // Far deeper than the limit, so a reader that recursed without one could exhaust the stack.
    // The outer object is level 1 and the first bracket stands in column 47, so the 200th, in
    // column 246, opens level 201 and is refused there.
    const std::string deep = std::string(300000, '[') + std::string(300000, ']');
    // Brackets in strings and comments must not count as nesting, so that case gets as far as its
    // unknown field. 1e400 overflows even a double and fails while parsing, with no field to point
    // to; 1e308 fits a double but not a float, whose largest value is about 3.4e38, so the field
    // is named. -3.5e38 lies just past the negative end.
    struct Case {
        const char* name;
        std::string text;
        const char* pointer;
        const char* expected;
    } const cases[] = {
        {"deep", R"({"type": "Material", "shader": "a", "floats": )" + deep + "}", "line 1, column 246", "nested at most 200 deep"},
        {"bracketsInText", R"({"type": "Material", "shader": "a", /* [[[[ */ "note": ")" + std::string(300, '[') + R"("})",
         "/note", "a known field"},
        {"huge", R"({"type": "Material", "shader": "a", "floats": {"_Rad": 1e400}})", "", "number overflow"},
        {"wide", R"({"type": "Material", "shader": "a", "floats": {"_Rad": 1e308}})", "/floats/_Rad", "finite number"},
        {"edge", R"({"type": "Material", "shader": "a", "floats": {"_Rad": -3.5e38}})", "/floats/_Rad", "finite number"},
        {"colour", R"({"type": "Material", "shader": "a", "colors": {"_Color": [1, 1e39, 0]}})", "/colors/_Color", "a colour"},
        {"outside", R"({"type": "Material", "shader": "/etc/passwd"})", "/shader", "the name of a shader"},
        {"above", R"({"type": "Material", "shader": "../shaders/a"})", "/shader", "the name of a shader"},
        {"long", R"({"type": "Material", "shader": ")" + std::string(300, 'x') + R"("})", "/shader", "the name of a shader"},
        {"picture", R"({"type": "Material", "shader": "a", "textures": {"_MainTex": {"path": "/etc/passwd"}}})",
         "/textures/_MainTex/path", "a picture file below content/"},
    };
    Resources resources(folder.path);
    for (const Case& c : cases) {
        // Written after Resources was built, so loading has to read the folder at the time of the
        // call.
        Write(folder, c.name, c.text);
        const LoadError error = LoadFault(resources, c.name);
        EXPECT_EQ(error.file, resources.DisplayName(c.name)) << c.name;
        EXPECT_EQ(error.pointer, c.pointer) << c.name;
        EXPECT_NE(error.expected.find(c.expected), std::string::npos) << c.name << ": " << error.what();
    }
}

TEST(Resources, TextFilesStayInsideTheContentFolder) {
    TempFolder folder;
    std::ofstream(folder.path / "table.csv") << "key;en-us\n";
    Resources resources(folder.path);
    EXPECT_EQ(resources.ReadText("table.csv"), "key;en-us\n");
    // "a/../../table.csv" starts inside the folder but climbs out: a/.. returns to the content
    // folder and the next .. leaves it. Overlong and empty names are refused as well.
    for (const std::string& name : std::vector<std::string>{"/etc/passwd", "../table.csv", "a/../../table.csv", std::string(300, 'x'), ""}) {
        try {
            // The last two arguments say which file and field asked for the text, and the error
            // must carry those, not the refused name.
            resources.ReadText(name, "fonts/main.json", "/file");
            ADD_FAILURE() << name << ": read";
        } catch (const LoadError& error) {
            EXPECT_EQ(error.file, "fonts/main.json");
            EXPECT_EQ(error.pointer, "/file");
        }
    }
}

}  // namespace
}  // namespace engine
