/*
 * Checks a cable's stretch limit, config installation, colour, highlight, damage mark and skin
 * decorations by building small scenes and raising the game's events at them. CableScene supplies
 * the config, colours, skins and sockets; a test changes what it needs there, creates the cable,
 * and steps the scene before looking at the result. Events such as CableSelected and
 * RequestSkinApply are raised on the class, not on one cable, so the cable itself must tell
 * whether the tip or skin type concerns it. DecoratedSkins puts its own catalogue into the scene's
 * container, and DecoratedNodes reads back which nodes carry a decoration.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/data/load_error.h"
#include "engine/render/material.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/cables/electro_cable_view.h"
#include "game/colors/electro_color_source.h"
#include "game/economy/skin_cable_view.h"
#include "game/economy/skins_controller.h"
#include "game/input/input_controller.h"
#include "tests/game/cables/cable_test_support.h"

namespace wirecity {
namespace {

using testing::CableScene;

// Counts raises and ignores which cable sent them, so it suits a scene with one cable. The event
// holds its address, so it has to stay in place while subscribed.
struct OverstretchCounter {
    int count = 0;
    void OnOverstretched(CableView*) { ++count; }
};

// The limit is the product of maxStretchDistance and stretchiness, so rows with a stretchiness
// other than 1 show that the factor counts: Micro gives 0.4 * 2 = 0.8 and Long 2.5 * 0.5 = 1.25.
// None and the unnamed value 9 must both fall back to Short's 1.4.
TEST(CableConfig, EveryLengthHasItsLimitAndTheRestTakeTheShortOne) {
    struct Case {
        CableLengthType type;
        float stretchiness;
        float limit;
    };
    const Case cases[] = {
        {CableLengthType::Short, 1.0f, 1.4f}, {CableLengthType::None, 1.0f, 1.4f}, {CableLengthType::Micro, 2.0f, 0.8f},
        {CableLengthType::Tiny, 1.0f, 0.7f},  {CableLengthType::Medium, 1.0f, 2.0f}, {CableLengthType::Long, 0.5f, 1.25f},
        {static_cast<CableLengthType>(9), 1.0f, 1.4f},
    };
    for (const Case& c : cases) {
        CableScene t;
        // A default-constructed config is put in place before the cable exists, so the expected
        // limits are the struct's own defaults.
        t.cableConfig = CableConfig{};
        auto& cable = t.Spawn<CableView>("Cable", [&](CableView& v) {
            v.cableLengthType = c.type;
            v.stretchiness = c.stretchiness;
        });
        t.Step();
        EXPECT_FLOAT_EQ(cable.maxStretchDistance() * cable.stretchiness, c.limit) << int(c.type);
    }
}

// Each spoiled row breaks a single field, so the pointer in the error can be matched to the field
// that caused it. The first row's spoiler changes nothing and must install normally.
TEST(CableInstaller, RegistersItsConfigAndRefusesOneThatWouldBreakTheCables) {
    struct Case {
        const char* field;
        void (*spoil)(CableConfig&);
    };
    const Case cases[] = {
        {"", [](CableConfig&) {}},
        {"/magnetingTime", [](CableConfig& c) { c.magnetingTime = 0.0f; }},
        {"/maxFrameMoveDistance", [](CableConfig& c) { c.maxFrameMoveDistance = -1.0f; }},
        {"/segmentMass", [](CableConfig& c) { c.segmentMass = 0.0f; }},
    };
    for (const Case& c : cases) {
        CableScene t;
        CableConfig config;
        // The path is set because a refusal has to name the config's resource in the error's file
        // text, which is checked below.
        config.SetResourcePath("configs/cables");
        c.spoil(config);
        auto& installer = t.Spawn<CableInstaller>("Installers", [&](CableInstaller& i) { i.config = &config; });
        engine::Container container;
        if (std::string(c.field).empty()) {
            installer.InstallBindings(container);
            EXPECT_EQ(container.Resolve<CableConfig>(), &config);
            continue;
        }
        try {
            installer.InstallBindings(container);
            // Reached only when InstallBindings returns without throwing, which would mean that a
            // broken config was accepted.
            ADD_FAILURE() << c.field;
        } catch (const engine::LoadError& e) {
            EXPECT_EQ(e.pointer, c.field);
            EXPECT_NE(e.file.find("configs/cables"), std::string::npos) << e.file;
        }
        // After the throw the container must still resolve to nothing, so a refused config may not
        // be left registered on the way out.
        EXPECT_EQ(container.Resolve<CableConfig>(), nullptr);
    }
}

// The event must fire when the length crosses the limit, stay quiet while it remains over, and be
// ready again once the length has dropped below.
TEST(CableView, RaisesOverstretchedOncePerExcursionOverItsLimit) {
    CableScene t;
    t.cableConfig = CableConfig{};
    engine::Node& root = t.scene().CreateNode("Cable");
    std::vector<engine::Node*> chain;
    for (int i = 0; i < 3; ++i) {
        engine::Node& n = t.scene().CreateNode("Link" + std::to_string(i), &root);
        n.AddComponent<engine::RigidBody>([](engine::RigidBody& b) {
            // Kinematic links without gravity stay where the loop puts them, so the chain's length
            // is exactly what the spacing says.
            b.isKinematic = true;
            b.useGravity = false;
        });
        chain.push_back(&n);
    }
    auto& cable = root.AddComponent<CableView>([](CableView& v) { v.cableLengthType = CableLengthType::Micro; });
    OverstretchCounter counter;
    cable.Overstretched.Subscribe<&OverstretchCounter::OnOverstretched>(&counter);
    // Micro: limit 0.4. The chain's length is twice the spacing.
    std::vector<int> counts;
    // The lengths are 0.2, 0.5, 0.6, 0.3, 0.42 and 0.44. Crossing 0.4 at the second raises once,
    // the third adds nothing, 0.3 ends the excursion, and 0.42 raises the second time.
    for (float spacing : {0.1f, 0.25f, 0.3f, 0.15f, 0.21f, 0.22f}) {
        for (int i = 0; i < 3; ++i) chain[size_t(i)]->SetPosition(engine::Vec3(spacing * float(i), 0.0f, 0.0f));
        t.StepSeconds(0.1f);
        counts.push_back(counter.count);
    }
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 1, 1, 2, 2}));
    // The counter is declared after the scene and so is destroyed before it; the handler is
    // removed while both still exist.
    cable.Overstretched.Unsubscribe<&OverstretchCounter::OnOverstretched>(&counter);
}

// Three different values are used so that a mix-up between mass, drag and angular drag would show.
TEST(CableView, StartGivesEveryBodyTheCableSettings) {
    CableScene t;
    t.cableConfig.segmentMass = 0.5f;
    t.cableConfig.segmentDrag = 3.0f;
    t.cableConfig.segmentAngularDrag = 4.0f;
    CableView& cable = t.Cable("tiny", nullptr, engine::Vec3(0.0f));
    t.Step();
    ASSERT_EQ(cable.cableJoints().size(), 8u);
    for (engine::RigidBody* body : cable.cableJoints()) {
        EXPECT_EQ(body->mass, 0.5f);
        EXPECT_EQ(body->drag, 3.0f);
        EXPECT_EQ(body->angularDrag, 4.0f);
    }
    // The list of bodies runs from the start tip to the end tip with both included, which code
    // indexing into it can rely on.
    EXPECT_EQ(&cable.cableJoints().front()->node(), &CableScene::TipStart(cable).node());
    EXPECT_EQ(&cable.cableJoints().back()->node(), &CableScene::TipEnd(cable).node());
}

// The tube draws a material of its own: the colour comes from the colour's material, while the
// texture scale and the highlight are written per cable.
TEST(CableView, PaintsAnOwnTiledCopyOfTheColourAndHighlightsWhileOneOfItsTipsIsSelected) {
    CableScene t;
    CableView& cable = t.Cable("short", nullptr, engine::Vec3(0.0f));
    CableView& other = t.Cable("short", nullptr, engine::Vec3(3.0f, 0.0f, 0.0f));
    t.Step();
    ElectroColorConfig* red = t.colors->GetColorById("Red");
    cable.ChangeCableColor(red);
    engine::Material* drawn = cable.meshRenderer()->sharedMaterial();
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn, cable.cableMaterial());
    // A different pointer with an equal colour proves the copy. Writing the tiling or _Animate
    // into the colour's own material would reach whatever else uses it.
    EXPECT_NE(drawn, red->GetMaterialForCableSkin(0));
    EXPECT_EQ(drawn->GetColor("_Color"), red->GetMaterialForCableSkin(0)->GetColor("_Color"));
    EXPECT_EQ(drawn->GetTexture("_MainTex")->scale, t.skins->GetTextureTailingForLengthType(CableLengthType::Short));

    // The event reaches both cables, so a tip of the other one must leave this cable unlit.
    InputController::CableSelected.Raise(&CableScene::TipStart(other));
    EXPECT_EQ(cable.cableMaterial()->GetFloat("_Animate"), 0.0f);
    InputController::CableSelected.Raise(&CableScene::TipEnd(cable));
    EXPECT_EQ(cable.cableMaterial()->GetFloat("_Animate"), 1.0f);
    // A new colour brings a new material, and with it the colour's own highlight setting.
    cable.ChangeCableColor(t.colors->GetColorById("Blue"));
    EXPECT_EQ(cable.cableMaterial()->GetFloat("_Animate"), 0.0f);
    // Selecting first makes the deselection matter; without it the value would already be 0 from
    // the new material.
    InputController::CableSelected.Raise(&CableScene::TipEnd(cable));
    InputController::CableDeselected.Raise(&CableScene::TipEnd(cable));
    EXPECT_EQ(cable.cableMaterial()->GetFloat("_Animate"), 0.0f);

    // The switch is stored after the cable has started and still takes effect, so it has to be
    // looked up after start. The highlight is off at this point, and the selection must not turn
    // it on.
    t.store().SetInt("DEBUG_NOBLING", 1);
    InputController::CableSelected.Raise(&CableScene::TipEnd(cable));
    EXPECT_EQ(cable.cableMaterial()->GetFloat("_Animate"), 0.0f);
}

// A colour applied to the connector at the start tip must reach the cable. The warning blink does
// more than draw: while it is on the cable counts as damaged and its end tip refuses to attach,
// and turning it off clears both the flag and the shader keyword.
TEST(CableView, TheConnectorsColourPaintsTheCableAndTheWarningBlinkMarksItDamaged) {
    CableScene t;
    CableView& cable = t.Cable("short", nullptr, engine::Vec3(0.0f));
    t.Step();
    auto* connector = CableScene::TipStart(cable).attachementPoint->assosiatedConnector;
    connector->ApplyColor(t.colors->GetColorById("Green"));
    EXPECT_EQ(cable.currentColor(), t.colors->GetColorById("Green"));
    cable.ToggleWarningBlink(true);
    EXPECT_TRUE(cable.IsDamaged());
    EXPECT_FALSE(CableScene::TipEnd(cable).CanAttach());
    EXPECT_TRUE(cable.cableMaterial()->IsKeywordEnabled("_WARNINGBLINK_ON"));
    cable.ToggleWarningBlink(false);
    EXPECT_FALSE(cable.IsDamaged());
    EXPECT_FALSE(cable.cableMaterial()->IsKeywordEnabled("_WARNINGBLINK_ON"));
}

// Runs the same steps with the switch off and on, so the switch is the one difference between the
// two results.
TEST(CableView, WithTheOldMixDebugSwitchACablePluggedIntoASourceShowsTheSourcesColour) {
    for (bool debug : {false, true}) {
        CableScene t;
        if (debug) t.store().SetInt("DEBUG_OLDMIXCOLOR", 1);
        CableView& cable = t.Cable("short", nullptr, engine::Vec3(0.0f));
        AttachementPoint& socket = t.Socket("Source", nullptr, CableScene::TipStart(cable).GetGrabPosition());
        // The source component sits on the socket's parent node, not on the attachment point's own
        // node.
        socket.node().parent()->AddComponent<ElectroColorSource>(
            [&](ElectroColorSource& s) { s.output = t.colors->GetColorById("Yellow"); });
        t.Step();
        // Raising the event by hand plugs the start tip in without dragging it. The colour change
        // comes afterwards, so Yellow in the debug run shows that the source wins over a later
        // colour.
        CableTipView::MagnetingFinished.Raise(CableScene::TipStart(cable).attachementPoint, &socket);
        cable.ChangeCableColor(t.colors->GetColorById("Blue"));
        const std::string shown = debug ? "Yellow" : "Blue";
        EXPECT_EQ(cable.cableMaterial()->GetColor("_Color"),
                  t.colors->GetColorById(shown)->GetMaterialForCableSkin(0)->GetColor("_Color"))
            << debug;
        // The switch changes what is drawn and not what is recorded: the cable's current colour is
        // Blue in both runs.
        EXPECT_EQ(cable.currentColor()->id, "Blue");
    }
}

// A skin catalogue with one cable decoration for Tiny cables of skin 0.
struct DecoratedSkins {
    // The catalogue points at this object's own decoration member, so a copied or moved instance
    // would still refer to the first one. Keep it where it was built for as long as the scene uses
    // it.
    explicit DecoratedSkins(CableScene& t, int distance, std::string mesh = "tube", bool applyMaterial = false) {
        decoration.lengthType = CableLengthType::Tiny;
        decoration.mesh = std::move(mesh);
        decoration.jointsDecoration = {engine::TemplateRef{"prefabs/cables/decoration_ring"}};
        decoration.distanceBetweenDecors = distance;
        decoration.applyCableMaterialToDecors = applyMaterial;
        // Starts from the scene's catalogue so that the other skin data stays the same, and then
        // replaces just the decoration list.
        skins = *t.skins;
        skins.cableDecorations = {&decoration};
        t.scene().container().Register(skins);
        skin.type = SkinType::Cable;
    }
    SkinCableDecorationConfig decoration;
    SkinsConfig skins;
    SkinConfig skin;
};

// Returns node indices in chain order; a node with two live decorations appears twice, so a failed
// replacement would show in the comparison.
std::vector<size_t> DecoratedNodes(const CableView& cable) {
    std::vector<size_t> decorated;
    const auto& nodes = cable.GetCableJointsTransforms();
    for (size_t i = 0; i < nodes.size(); ++i) {
        for (const auto& child : nodes[i]->children()) {
            // A replaced decoration can remain among the children until its pending destruction is
            // carried out, so those are skipped.
            if (!child->isDestroyPending() && child->GetComponent<SkinCableDecorationView>()) decorated.push_back(i);
        }
    }
    return decorated;
}

// The distance is the number of bare nodes between two decorations. With eight nodes, distance 2
// gives 2 and 5; distance 3 gives 3 and would give 7, but that is the end; distance 0 takes every
// node except 0 and 7.
TEST(CableView, DecoratesEveryDistanceNodesButNeverTheEndsAndReplacesOldDecorations) {
    struct Case {
        int distance;
        std::vector<size_t> nodes;
    };
    for (const Case& c : {Case{0, {1, 2, 3, 4, 5, 6}}, Case{2, {2, 5}}, Case{3, {3}}}) {
        CableScene t;
        DecoratedSkins s(t, c.distance);
        CableView& cable = t.Cable("tiny", nullptr, engine::Vec3(0.0f));
        t.Step();
        SkinsController::RequestSkinApply.Raise(0, &s.skin);
        EXPECT_EQ(DecoratedNodes(cable), c.nodes) << c.distance;
        // Applying the same skin twice must leave one set. The step lets the pending destructions
        // finish before the nodes are read again.
        SkinsController::RequestSkinApply.Raise(0, &s.skin);
        t.Step();
        EXPECT_EQ(DecoratedNodes(cable), c.nodes) << "again, " << c.distance;
        size_t rings = 0;
        // This count does not filter pending nodes, so it also finds old rings that were hidden
        // from DecoratedNodes but never destroyed.
        for (engine::Node* n : cable.GetCableJointsTransforms()) rings += n->GetComponentsInChildren<SkinCableDecorationView>().size();
        EXPECT_EQ(rings, c.nodes.size());
    }
}

TEST(CableView, ASkinBeforeAnyColourPaintsBlackAndOneWithoutAMeshHidesOnlyTheTube) {
    CableScene t;
    DecoratedSkins s(t, 2, "", true);
    CableView& cable = t.Cable("tiny", nullptr, engine::Vec3(0.0f));
    t.Step();
    SkinConfig boxSkin;
    boxSkin.type = SkinType::PowerBox;
    // A power box skin uses the same event; the cable must ignore it, keeping skin 0 and still
    // having no colour.
    SkinsController::RequestSkinApply.Raise(1, &boxSkin);
    EXPECT_EQ(cable.GetCurrentSkinId(), 0);
    EXPECT_EQ(cable.currentColor(), nullptr);

    // The first cable skin needs a material while no colour has been set, so the cable falls back
    // to Black.
    SkinsController::RequestSkinApply.Raise(0, &s.skin);
    EXPECT_EQ(cable.currentColor()->id, "Black");
    EXPECT_FALSE(cable.meshRenderer()->enabled());
    EXPECT_EQ(DecoratedNodes(cable).size(), 2u);
    // Stops an empty list from letting the loops below pass without checking anything.
    ASSERT_FALSE(cable.decorationMeshes().empty());
    for (engine::Renderer* r : cable.decorationMeshes()) EXPECT_EQ(r->sharedMaterial(), cable.cableMaterial());
    // A new colour brings a new material, so the decorations have to be handed the new pointer as
    // well.
    cable.ChangeCableColor(t.colors->GetColorById("Red"));
    for (engine::Renderer* r : cable.decorationMeshes()) EXPECT_EQ(r->sharedMaterial(), cable.cableMaterial());
    t.StepSeconds(0.5f);
    EXPECT_FALSE(CableScene::TipEnd(cable).body()->isKinematic) << "physics goes on";
}

// With both tips on sources, the decorations follow the connector's colour while the tube keeps
// the colour of the source at its end tip, Red.
TEST(CableView, WithTheOldMixDebugSwitchDecorationsKeepALiveCopyOfTheMixtureWhileBothTipsSitOnSources) {
    CableScene t;
    t.store().SetInt("DEBUG_OLDMIXCOLOR", 1);
    DecoratedSkins s(t, 2, "tube", true);
    CableView& cable = t.Cable("tiny", nullptr, engine::Vec3(0.0f));
    const char* sourceColours[] = {"Yellow", "Red"};
    CableTipView* tips[] = {&CableScene::TipStart(cable), &CableScene::TipEnd(cable)};
    for (int i = 0; i < 2; ++i) {
        AttachementPoint& socket = t.Socket(std::string("Source") + sourceColours[i], nullptr, tips[i]->GetGrabPosition());
        socket.node().parent()->AddComponent<ElectroColorSource>(
            [&](ElectroColorSource& source) { source.output = t.colors->GetColorById(sourceColours[i]); });
        t.Step();
        CableTipView::MagnetingFinished.Raise(tips[i]->attachementPoint, &socket);
    }
    SkinsController::RequestSkinApply.Raise(0, &s.skin);
    ASSERT_FALSE(cable.decorationMeshes().empty());
    auto* connector = tips[0]->attachementPoint->assosiatedConnector;
    // Orange comes round again after Green, so a copy made once and never refreshed would fail.
    // Colours are compared by value because the decorations hold a copy, not the mixture's own
    // material.
    for (const char* mix : {"Orange", "Green", "Orange"}) {
        connector->ApplyColor(t.colors->GetColorById(mix));
        const engine::Color expected = t.colors->GetColorById(mix)->GetMaterialForCableSkin(0)->GetColor("_Color");
        for (engine::Renderer* r : cable.decorationMeshes()) EXPECT_EQ(r->sharedMaterial()->GetColor("_Color"), expected) << mix;
        EXPECT_EQ(cable.cableMaterial()->GetColor("_Color"),
                  t.colors->GetColorById("Red")->GetMaterialForCableSkin(0)->GetColor("_Color"));
        t.Step();
    }
}

}  // namespace
}  // namespace wirecity
