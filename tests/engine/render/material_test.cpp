/*
 * Checks materials from three sides: values set and read in code, the private copies a
 * MeshRenderer makes of shared materials, and materials loaded from JSON. A renderer draws the
 * shared material until its own copy is asked for, and then draws the copy until a new shared
 * material is put in that slot. Loaded materials may build on a base, which supplies what they
 * leave out. The broken fixtures must fail with a LoadError that leads to the file and field at
 * fault.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/data/load_error.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/resources.h"
#include "tests/support/test_scene.h"

namespace engine {
namespace {

using wirecity::testing::ContentFolder;
using wirecity::testing::FixturesFolder;
using wirecity::testing::TestScene;

TEST(Material, PropertiesAreSetAndReadByName) {
    Material m;
    const uint64_t before = m.version();
    m.SetFloat("_Animate", 1.0f);
    m.SetVector("_Pos", {1, 2, 3, 0});
    m.SetColor("_EditModeColor", {0, 0, 0, 1});
    m.SetTextureScale("_MainTex", {4, 1});
    m.SetTextureOffset("_MainTex", {0.5f, 0});
    m.EnableKeyword("_WARNINGBLINK_ON");
    m.EnableKeyword("_WARNINGBLINK_ON");

    EXPECT_GT(m.version(), before);
    EXPECT_EQ(m.GetFloat("_Animate"), 1.0f);
    // The second argument is what comes back when the property is absent; later tests use -1 to
    // tell an unset value from a stored 0.
    EXPECT_EQ(m.GetFloat("_Missing", -1.0f), -1.0f);
    EXPECT_EQ(m.GetVector("_Pos"), Vec4(1, 2, 3, 0));
    EXPECT_EQ(m.GetColor("_EditModeColor"), (Color{0, 0, 0, 1}));
    ASSERT_NE(m.GetTexture("_MainTex"), nullptr);
    EXPECT_EQ(m.GetTexture("_MainTex")->scale, Vec2(4, 1));
    EXPECT_EQ(m.GetTexture("_MainTex")->offset, Vec2(0.5f, 0));
    EXPECT_TRUE(m.HasProperty("_Pos"));
    EXPECT_FALSE(m.HasProperty("_Rad"));
    EXPECT_EQ(m.keywords.size(), 1u) << "a keyword is enabled once";
    m.DisableKeyword("_WARNINGBLINK_ON");
    EXPECT_FALSE(m.IsKeywordEnabled("_WARNINGBLINK_ON"));
}

TEST(Material, OwnCopiesChangeOneRendererAndSharedMaterialsChangeAll) {
    TestScene scene;
    Material shared;
    shared.SetFloat("_Animate", 0.0f);
    auto& a = scene.Spawn<MeshRenderer>("A", [&](MeshRenderer& r) { r.sharedMaterials = {&shared}; });
    auto& b = scene.Spawn<MeshRenderer>("B", [&](MeshRenderer& r) { r.sharedMaterials = {&shared}; });

    // Asking for material() is what makes the copy. From then on slot 0 of a draws the copy, while
    // b still draws shared.
    a.material().SetFloat("_Animate", 1.0f);
    EXPECT_EQ(a.DrawnMaterial(0)->GetFloat("_Animate"), 1.0f);
    EXPECT_EQ(b.DrawnMaterial(0)->GetFloat("_Animate"), 0.0f);
    EXPECT_EQ(shared.GetFloat("_Animate"), 0.0f);
    EXPECT_EQ(&a.material(), &a.material()) << "the copy is made once";
    EXPECT_EQ(a.sharedMaterial(), &shared);

    // Set after a was copied, so only b sees it. The copy has no _Master at all, hence the
    // fallback of 1 and not 0.25.
    shared.SetFloat("_Master", 0.25f);
    EXPECT_EQ(b.DrawnMaterial(0)->GetFloat("_Master"), 0.25f);
    EXPECT_EQ(a.DrawnMaterial(0)->GetFloat("_Master", 1.0f), 1.0f) << "the copy keeps what it had";

    // A new shared material replaces the copy, and the highlight set on it goes with it.
    Material other;
    a.SetSharedMaterial(&other);
    EXPECT_EQ(a.DrawnMaterial(0), &other);
}

TEST(Material, EachSlotOfAListHasItsOwnCopy) {
    TestScene scene;
    Material body, top;
    auto& r = scene.Spawn<MeshRenderer>("Box", [&](MeshRenderer& m) {
        m.mesh = "prism/Hexagon";
        m.sharedMaterials = {&body, &top};
    });
    // Only slot 1 is asked for, so only slot 1 is copied; slot 0 must still draw the shared body
    // itself.
    r.GetMaterial(1).SetFloat("_Rad", 0.5f);
    EXPECT_EQ(r.DrawnMaterial(0), &body);
    EXPECT_NE(r.DrawnMaterial(1), &top);
    EXPECT_EQ(r.DrawnMaterial(1)->GetFloat("_Rad"), 0.5f);
    EXPECT_EQ(r.materialCount(), 2u);
    // The fallback of -1 shows that top never received _Rad, not merely that it holds another
    // value.
    EXPECT_EQ(top.GetFloat("_Rad", -1.0f), -1.0f);

    // A colour change puts another shared material into one slot; its copy starts afresh.
    Material red;
    red.SetFloat("_Rad", 0.6f);
    r.SetSharedMaterial(1, &red);
    EXPECT_EQ(r.DrawnMaterial(1), &red);
    // Asking for the whole list copies each slot that has no copy yet. Slot 1 dropped its first
    // copy when red came in, so the new one starts from red with 0.6, not the earlier 0.5.
    for (Material* own : r.materials()) own->SetVector("_Pos", Vec4(1, 0, 2, 0));
    EXPECT_EQ(r.DrawnMaterial(1)->GetFloat("_Rad"), 0.6f) << "a copy of the new material";
    EXPECT_EQ(r.DrawnMaterial(0)->GetVector("_Pos"), Vec4(1, 0, 2, 0));
    EXPECT_FALSE(red.HasProperty("_Pos")) << "the shared asset is left alone";
    EXPECT_FALSE(body.HasProperty("_Pos"));
}

TEST(Material, AuthoredAsJson) {
    Resources resources(FixturesFolder());
    const Material& m = resources.Load<Material>("materials/lamp");
    EXPECT_EQ(m.shader, "plain");
    EXPECT_EQ(m.GetColor("_Color"), (Color{1.0f, 128.0f / 255.0f, 0.0f, 1.0f}));
    EXPECT_EQ(m.GetFloat("_Master"), 0.5f);
    EXPECT_EQ(m.GetVector("_Pos"), Vec4(1, 2, 3, 0));
    EXPECT_EQ(m.GetTexture("_MainTex")->scale, Vec2(4, 1));
    EXPECT_TRUE(m.IsKeywordEnabled("_WARNINGBLINK_ON"));
}

TEST(Material, ABaseGivesWhatTheMaterialLeavesUnsaid) {
    Resources resources(FixturesFolder());
    const Material& m = resources.Load<Material>("materials/dim_lamp");
    const Material& base = resources.Load<Material>("materials/lamp");
    // Both loads go through one Resources, so the base named by dim_lamp and the lamp loaded by
    // name must be the same object.
    EXPECT_EQ(m.base, &base);
    EXPECT_EQ(m.shader, "plain");
    EXPECT_EQ(m.GetColor("_Color"), (Color{64.0f / 255.0f, 32.0f / 255.0f, 0.0f, 1.0f}));
    EXPECT_EQ(m.GetFloat("_Master"), 0.25f);
    // The fallback differs from the expected 0, so a value that was never given would show up as
    // -1.
    EXPECT_EQ(m.GetFloat("_Animate", -1.0f), 0.0f);
    EXPECT_EQ(m.GetVector("_Pos"), Vec4(1, 2, 3, 0));
    EXPECT_EQ(m.GetTexture("_MainTex")->offset, Vec2(0.5f, 0.0f));
    EXPECT_TRUE(m.IsKeywordEnabled("_WARNINGBLINK_ON"));
    // Keywords add up along the base: one is already on in lamp, and _FLAT comes with dim_lamp.
    EXPECT_TRUE(m.IsKeywordEnabled("_FLAT"));
    // The base is shared, not changed by what builds on it.
    EXPECT_EQ(base.GetFloat("_Master"), 0.5f);
    EXPECT_FALSE(base.IsKeywordEnabled("_FLAT"));
}

TEST(Material, BrokenAssetsNameTheFileAndTheField) {
    struct Case {
        const char* path;
        const char* pointer;
        const char* file = nullptr;  // the file at fault, when not the one loaded
    };
    // The pointer is the path of the bad field inside the JSON. The file is given only where the
    // error belongs to another asset than the one asked for: loading cycle_a must blame cycle_b.
    const Case cases[] = {
        {"materials/bad_colour", "/colors/_Color"},
        {"materials/bad_float", "/floats/_Animate"},
        {"materials/unknown_shader", "/shader"},
        {"materials/missing_texture", "/textures/_MainTex/path"},
        {"materials/missing_base", "/base"},
        {"materials/cycle_a", "/base", "materials/cycle_b"},  // where the loop closes
        {"materials/own_base", "/base"},
    };
    for (const Case& c : cases) {
        // A fresh Resources for each case, so nothing loaded or half loaded by an earlier case can
        // affect this one.
        Resources resources(FixturesFolder());
        try {
            resources.Load<Material>(c.path);
            ADD_FAILURE() << c.path << " loaded";
        } catch (const LoadError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(std::string(c.file ? c.file : c.path) + ".json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.pointer), std::string::npos) << what;
        }
    }
}

TEST(Material, EveryMaterialOfTheContentLoads) {
    Resources resources(ContentFolder());
    int count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ContentFolder())) {
        // Takes only JSON files lying directly in a folder called materials. The path is then made
        // relative to the content folder and loses its extension, the form Load is given
        // elsewhere.
        if (entry.path().extension() != ".json" || entry.path().parent_path().filename() != "materials") continue;
        const std::string path = std::filesystem::relative(entry.path(), ContentFolder()).replace_extension().string();
        EXPECT_NO_THROW(resources.Load<Material>(path)) << path;
        ++count;
    }
    // Without a lower bound the test would pass on an empty or misplaced content folder.
    EXPECT_GT(count, 10);
}

}  // namespace
}  // namespace engine
