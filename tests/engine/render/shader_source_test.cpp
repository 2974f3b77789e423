/*
 * Loads small fixture shaders and checks both what the loader reads from them and how it refuses
 * broken ones. One good shader is parsed into passes, blend modes, keywords and property defaults,
 * then composed into the source text of a single stage, pass and keyword set. Each broken shader
 * must raise a LoadError whose message names the file and what was expected there.
 */
#include <gtest/gtest.h>

#include "engine/data/load_error.h"
#include "engine/render/shader_source.h"
#include "tests/support/test_scene.h"

namespace engine {
namespace {

std::filesystem::path Folder() { return wirecity::testing::FixturesFolder() / "shaders"; }

TEST(ShaderSource, ReadsSettingsPropertiesAndIncludes) {
    const ShaderSource s = ShaderSource::Load(Folder(), "passes");
    EXPECT_EQ(s.passes, 3);
    EXPECT_EQ(s.BlendOfPass(0), BlendMode::Off);
    EXPECT_EQ(s.BlendOfPass(1), BlendMode::Additive);
    EXPECT_EQ(s.keywords, (std::vector<std::string>{"_A_ON", "_B_ON"}));
    ASSERT_NE(s.FindProperty("_Tint"), nullptr);
    EXPECT_EQ(s.FindProperty("_Tint")->defaultValue, Vec4(1, 0.5f, 0.25f, 1));
    // A single number is held in x of the Vec4 default, and a two-part value leaves the rest at
    // zero. The fractions used are exact in binary, so plain equality holds.
    EXPECT_EQ(s.FindProperty("_Amount")->defaultValue.x, 0.75f);
    EXPECT_EQ(s.FindProperty("_Offset")->defaultValue, Vec4(1, 2, 0, 0));
    EXPECT_EQ(s.FindProperty("_MainTex")->defaultTexture, "black");

    const std::string fragment = s.Compose("FRAGMENT", {"_B_ON", "_UNKNOWN"}, 2, false);
    // rfind from position 0 can match only at the very start, so this is a prefix test: GLSL
    // requires #version to come before everything but blanks and comments.
    EXPECT_EQ(fragment.rfind("#version 330 core\n", 0), 0u);
    EXPECT_NE(fragment.find("#define FRAGMENT 1"), std::string::npos);
    EXPECT_NE(fragment.find("#define PASS 2"), std::string::npos);
    EXPECT_NE(fragment.find("#define _B_ON 1"), std::string::npos);
    EXPECT_EQ(fragment.find("_UNKNOWN"), std::string::npos) << "keywords the shader does not declare are left out";
    EXPECT_NE(fragment.find("uniform float _Shared;"), std::string::npos) << "the include";
    EXPECT_EQ(s.Compose("VERTEX", {}, 0, true).rfind("#version 300 es\nprecision highp float;", 0), 0u);
}

TEST(ShaderSource, BrokenFilesNameThemselvesAndWhatWasExpected) {
    struct Case {
        const char* name;
        const char* file;
        const char* expected;
    };
    const Case cases[] = {
        {"bad_blend", "shaders/bad_blend.glsl", "blend off, alpha"},
        {"unknown_directive", "shaders/unknown_directive.glsl", "a known directive"},
        {"missing_include", "shaders/missing_include.glsl", "include/none.glsl"},
        {"self_include", "shaders/self_include.glsl", "inside itself"},
        {"escaping_include", "shaders/escaping_include.glsl", "an include inside shaders/"},
        {"no_such_shader", "shaders/no_such_shader.glsl", "a shader file"},
        {"instanced_color", "shaders/instanced_color.glsl", "float properties, not \"_Tint\""},
        {"instanced_unknown", "shaders/instanced_unknown.glsl", "float properties, not \"_Missing\""},
    };
    for (const Case& c : cases) {
        try {
            ShaderSource::Load(Folder(), c.name);
            // Reached only if nothing was thrown; the failure is recorded and the loop goes on to
            // the next case.
            ADD_FAILURE() << c.name << " loaded";
        } catch (const LoadError& e) {
            const std::string what = e.what();
            // Fragments are searched for, not the whole message, so its wording may change around
            // them.
            EXPECT_NE(what.find(c.file), std::string::npos) << what;
            EXPECT_NE(what.find(c.expected), std::string::npos) << what;
        }
    }
}

}  // namespace
}  // namespace engine
