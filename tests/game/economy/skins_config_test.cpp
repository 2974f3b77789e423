/*
 * Checks the shipped skin catalogue and the lookups on it against the game's real resources. The
 * fixture loads "configs/skins" and reads the power box views once per test; the tests then ask
 * for models, cable decorations, tiling and prices. The lookups share one rule: a skin missing for
 * a shape or length gives way to skin 0 of that same shape or length, and None gives null. Other
 * tests compare cut cable pieces with their whole cables, feed the reader a wrong template, and
 * paint a model that has no authored slots.
 */
#include "game/economy/skins_config.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/data/load_error.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/scene/node.h"
#include "game/economy/skin_cable_view.h"
#include "game/obstacles/laser_obstacles_config.h"
#include "game/colors/electro_color_config.h"
#include "game/economy/skin_power_box_view.h"
#include "tests/support/test_scene.h"

namespace wirecity {
namespace {

using testing::TestScene;

class SkinCatalogue : public ::testing::Test {
protected:
    // The reading step runs here, so the views are in place before a test asks for a model.
    SkinCatalogue() : skins(t.resources().Load<SkinsConfig>("configs/skins")) { skins.ReadPowerBoxSkinViews(t.resources()); }

    // Must stay declared before skins, because members are initialised in declaration order and
    // skins is loaded from this scene.
    TestScene t;
    SkinsConfig& skins;
};

// A triangle asked for skin 1 gets triangle_0 and a floor asked for skin 7 gets floor_0, so the
// shape is kept and only the skin changes.
TEST_F(SkinCatalogue, PowerBoxModelsFallBackToTheShapesSkinZero) {
    struct Case {
        ColorTargetType shape;
        int skinId;
        const char* model;
    };
    const Case cases[] = {
        {ColorTargetType::Square, 1, "prefabs/power_boxes/square_1"},
        {ColorTargetType::Square, 0, "prefabs/power_boxes/square_0"},
        {ColorTargetType::Triangle, 1, "prefabs/power_boxes/triangle_0"},
        {ColorTargetType::Floor, 7, "prefabs/power_boxes/floor_0"},
        {ColorTargetType::None, 0, nullptr},
    };
    for (const Case& c : cases) {
        const engine::TemplateRef* model = skins.GetPowerBoxSkinView(c.shape, c.skinId);
        // A case without a model expects null, and the loop must move on before the pointer is
        // read.
        if (!c.model) {
            EXPECT_EQ(model, nullptr) << engine::EnumName(c.shape);
            continue;
        }
        ASSERT_NE(model, nullptr) << engine::EnumName(c.shape) << " " << c.skinId;
        EXPECT_EQ(model->path, c.model);
    }
}

TEST_F(SkinCatalogue, CableDecorationsFallBackToTheLengthsSkinZeroAndTilingToShort) {
    SkinCableDecorationConfig* longOne = skins.GetCableSkinView(CableLengthType::Long, 1);
    // There is no skin 1 for the micro length, so the result has skin 0 but still the micro
    // length.
    SkinCableDecorationConfig* microOne = skins.GetCableSkinView(CableLengthType::Micro, 1);
    ASSERT_NE(longOne, nullptr);
    ASSERT_NE(microOne, nullptr);
    EXPECT_EQ(longOne->skinId, 1);
    EXPECT_EQ(microOne->skinId, 0);
    EXPECT_EQ(microOne->lengthType, CableLengthType::Micro);
    // None has no skin 0 to fall back to, so it gives null here, whereas the tiling lookup below
    // answers None with the short cable's value.
    EXPECT_EQ(skins.GetCableSkinView(CableLengthType::None, 0), nullptr);

    const std::pair<CableLengthType, engine::Vec2> tiling[] = {
        {CableLengthType::Micro, skins.microCableTailing},   {CableLengthType::Tiny, skins.tinyCableTailing},
        {CableLengthType::Short, skins.shortCableTailing},   {CableLengthType::Medium, skins.mediumCableTailing},
        {CableLengthType::Long, skins.longCableTailing},     {CableLengthType::None, skins.shortCableTailing},
    };
    for (const auto& [length, expected] : tiling) {
        EXPECT_EQ(skins.GetTextureTailingForLengthType(length), expected) << engine::EnumName(length);
    }
}

TEST_F(SkinCatalogue, SkinsOfEachKindAreOrderedAndPricedAsTheShopNeeds) {
    for (const auto* kind : {&skins.cableSkins, &skins.powerBoxSkins}) {
        ASSERT_FALSE(kind->empty());
        // Skin 0 must come first because it is the fallback of the lookups.
        EXPECT_EQ(kind->front()->skinId, 0);
    }
    EXPECT_EQ(skins.cableSkins[1]->type, SkinType::Cable);
    EXPECT_EQ(skins.powerBoxSkins[1]->type, SkinType::PowerBox) << "a skin's own \"type\" field sits under \"fields\"";
    EXPECT_EQ(skins.powerBoxSkins[1]->rarity, SkinRarity::Rare);
    // Once every skin is owned the price shown is 0.
    EXPECT_EQ(skins.cableSkinPrices[skins.cableSkins.size() % skins.cableSkinPrices.size()], 0);
    // The price index is the number of owned skins modulo the number of prices. With four skins
    // and four prices, 4 % 4 is 0, so the first entry is read and has to be 0.
    EXPECT_EQ(skins.powerBoxSkinPrices[skins.powerBoxSkins.size() % skins.powerBoxSkinPrices.size()], 0);
}

// The meshes of the decorations placed below a node.
std::set<std::string> DecorationMeshes(engine::Node& node) {
    // A set ignores order and repeats, so two pieces match when they use the same meshes, even if
    // one carries a decoration more often.
    std::set<std::string> meshes;
    for (SkinCableDecorationView* decoration : node.GetComponentsInChildren<SkinCableDecorationView>(true)) {
        for (engine::MeshRenderer* renderer : decoration->node().GetComponentsInChildren<engine::MeshRenderer>(true)) {
            meshes.insert(renderer->mesh);
        }
    }
    return meshes;
}

// A cut piece is authored as a prefab of its own, so it can drift from the cable it stands for;
// this compares the two for each cable skin in the config.
TEST_F(SkinCatalogue, EveryCableSkinsCutPieceLooksLikeItsShortCable) {
    const auto& lasers = t.resources().Load<LaserObstaclesConfig>("configs/laser_obstacles");
    for (const SkinConfig* skin : skins.cableSkins) {
        const SkinCableDecorationConfig* look = skins.GetCableSkinView(CableLengthType::Short, skin->skinId);
        ASSERT_NE(look, nullptr) << skin->skinId;
        engine::Node& piece = t.Instantiate(lasers.GetDamagedCablePrefabForSkinId(skin->skinId).path);
        // The short cable's decorations are placed below a scratch node so that their meshes can
        // be collected in the same way as those of the piece.
        engine::Node& decorations = t.scene().CreateNode("Decorations");
        for (const engine::TemplateRef& decoration : look->jointsDecoration) t.Instantiate(decoration.path, &decorations);
        // A look with an empty mesh has no cable body, so its cut piece must not have a skinned
        // renderer either.
        EXPECT_EQ(piece.GetComponentInChildren<engine::SkinnedMeshRenderer>(true) != nullptr, !look->mesh.empty())
            << "skin " << skin->skinId << " draws its body only when its cable does";
        EXPECT_EQ(DecorationMeshes(piece), DecorationMeshes(decorations)) << "skin " << skin->skinId;
        // Checked apart from the meshes, because a decoration view without a mesh renderer would
        // leave both sets equal.
        EXPECT_EQ(piece.GetComponentsInChildren<SkinCableDecorationView>(true).empty(), look->jointsDecoration.empty())
            << "skin " << skin->skinId;
    }
}

TEST(SkinCatalogueLoading, AModelTemplateWithoutASkinViewIsNamedInTheError) {
    TestScene t;
    // A config of its own is filled by hand, so the wrong entry does not touch the loaded
    // catalogue.
    SkinsConfig skins;
    // The first entry is valid and the second is not, so the error must name the second file and
    // not just the first one read.
    skins.powerBoxesSkinViews = {{"prefabs/power_boxes/square_0"}, {"prefabs/segment_walls"}};
    try {
        skins.ReadPowerBoxSkinViews(t.resources());
        // Reached only when nothing was thrown, which is itself the failure.
        ADD_FAILURE() << "accepted";
    } catch (const engine::LoadError& error) {
        EXPECT_EQ(error.file, t.resources().DisplayName("prefabs/segment_walls"));
        EXPECT_EQ(error.pointer, "/components");
    }
}

TEST(SkinPowerBoxViewTest, WithoutAuthoredSlotsPaintsMaterialZeroOfItsOwnRenderer) {
    TestScene t;
    auto& red = t.resources().Load<ElectroColorConfig>("colors/red");
    engine::Node& model = t.Instantiate("prefabs/power_boxes/hexagon_0");
    auto* view = model.GetComponent<SkinPowerBoxView>();
    ASSERT_NE(view, nullptr);
    view->ApplyColorMaterial(&red, 1);  // skin 1 exists for the colour: its material 0
    view->ToggleBlinking(true, 1.0f);
    auto* renderer = model.Find("Model")->GetComponent<engine::Renderer>();
    EXPECT_EQ(renderer->sharedMaterial(), red.GetMaterialForPowerBox(1, 0));
    EXPECT_EQ(renderer->GetMaterial(0).GetFloat("_Animate"), 1.0f);
    EXPECT_EQ(renderer->GetMaterial(0).GetFloat("_Rad"), red.GetMaterialForPowerBox(1, 0)->GetFloat("_Rad"))
        << "a hexagon keeps its authored glow radius";

    // Once marked as movable, the material's "_Pos" has to follow the world position of the "Glow"
    // node; the step after the move gives the view a frame to update it.
    view->MarkAsMovable(true);
    model.SetPosition({4.0f, 0.0f, 1.0f});
    t.Step();
    const engine::Vec3 glow = model.Find("Glow")->position();
    EXPECT_EQ(renderer->GetMaterial(0).GetVector("_Pos"), engine::Vec4(glow, 0.0f));
}

}  // namespace
}  // namespace wirecity
