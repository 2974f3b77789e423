/*
 * Drives a power box through a small segment with a red and a blue source and watches its three
 * outputs: the TargetFinishedChanged event, the trace, and the material on the box's model. Links
 * are made between base connectors, and a step then lets the power reach the box before anything
 * is checked. The skin tests raise RequestSkinApply instead, which replaces the model, so nodes
 * and materials of the model have to be looked up again afterwards.
 */
#include "game/colors/electro_color_target.h"

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/render/mesh_renderer.h"
#include "game/colors/electro_color_connector.h"
#include "game/economy/skin_power_box_view.h"
#include "game/economy/skins_controller.h"
#include "tests/game/colors/power_test_support.h"

namespace wirecity {
namespace {

using ::testing::ElementsAre;
using testing::PowerScene;
using testing::TraceCapture;

// Keeps each reported value in order, so a repeated report would show as an extra entry and not
// just as the same final state.
struct TargetFinishedRecorder {
    void OnChanged(bool achieved) { seen.push_back(achieved); }
    std::vector<bool> seen;
};

// A power box from the game's template, placed in a segment with a source to plug it into.
struct BoxBoard {
    // The expected colour and the name are set before the segment is finished. The name matters to
    // the tests, because the trace prints the box by its path, Segment/Box.
    explicit BoxBoard(PowerScene& t, const std::string& expected = "Red") {
        engine::Node& root = t.scene().CreateNode("Segment");
        source = &t.Source("Source", "Red", &root);
        other = &t.Source("Other", "Blue", &root);
        engine::Node& node = t.Instantiate("prefabs/power_box", &root);
        box = node.GetComponent<ElectroColorTarget>();
        box->expectedColor = t.Color(expected);
        box->node().SetName("Box");
        t.FinishSegment(root);
        box->TargetFinishedChanged.Subscribe<&TargetFinishedRecorder::OnChanged>(&recorder);
    }
    // The recorder dies with the board while the box lives on in the scene, which is declared
    // earlier and destroyed later.
    ~BoxBoard() { box->TargetFinishedChanged.Unsubscribe<&TargetFinishedRecorder::OnChanged>(&recorder); }

    // Looks the renderer up on each call, since a skin change replaces the model and a kept
    // reference would point into the old one.
    engine::Material& SlotMaterial() {
        return box->boxSkinObject()->node().GetComponentInChildren<engine::MeshRenderer>(true)->GetMaterial(0);
    }

    ElectroColorSource* source;
    ElectroColorSource* other;
    ElectroColorTarget* box;
    TargetFinishedRecorder recorder;
};

TEST(ElectroColorTarget, ReportsEachChangeOfAchievedOnceAndBlinksFastThenSettles) {
    PowerScene t;
    BoxBoard b(t);
    t.Step();
    // Capturing starts after the first step, so the trace holds only what linking and unlinking
    // cause.
    TraceCapture trace;
    PowerScene::Link(*b.source->baseConnector(), *b.box->baseConnector());
    t.Step();
    EXPECT_TRUE(b.box->IsTargetAchieved());
    EXPECT_EQ(b.SlotMaterial().GetFloat("_Animate"), 1.0f);
    EXPECT_EQ(b.SlotMaterial().GetFloat("_AnimSpeed"), 30.0f);
    // 0.4 seconds is just past the third of a second of fast blinking: the speed drops from 30 to
    // 1 while _Animate stays on.
    t.StepSeconds(0.4f);
    EXPECT_EQ(b.SlotMaterial().GetFloat("_AnimSpeed"), 1.0f) << "after a third of a second the box settles";
    EXPECT_EQ(b.SlotMaterial().GetFloat("_Animate"), 1.0f);

    // The same colour again, then a mixture (not red), then nothing.
    ElectroColorConnector::ConnectionEstablished.Raise();
    // Power is worked out again with the same result. The box must stay silent, which the single
    // true in the recorder confirms at the end.
    t.Step();
    // Red and Blue mix to Purple, which is not the expected Red, so the box reports false here.
    // Unplugging both sources later leaves it at false and adds no third report.
    PowerScene::Link(*b.other->baseConnector(), *b.box->baseConnector());
    t.Step();
    EXPECT_EQ(PowerScene::IdOf(*b.box->baseConnector()), "Purple");
    PowerScene::Unlink(*b.other->baseConnector(), *b.box->baseConnector());
    PowerScene::Unlink(*b.source->baseConnector(), *b.box->baseConnector());
    t.Step();
    EXPECT_EQ(b.recorder.seen, (std::vector<bool>{true, false}));
    EXPECT_THAT(trace.Texts("ElectroColorTarget"),
                ElementsAre("ElectroColorTarget.PowerBoxTurnedOn(Segment/Box)",
                            "ElectroColorTarget.PowerBoxTurnedOff(Segment/Box)"));
    EXPECT_EQ(b.SlotMaterial().GetFloat("_Animate"), 0.0f);
}

TEST(ElectroColorTarget, ASkinSwapsTheModelForTheShapeFallingBackToSkinZero) {
    PowerScene t;
    BoxBoard b(t);
    auto* skin1 = &t.resources().Load<SkinConfig>("skins/power_box_1");
    auto* cableSkin = &t.resources().Load<SkinConfig>("skins/cable_1");
    struct Case {
        ColorTargetType shape;
        int skinId;
        std::string model;
    };
    // Skin 1 has a hexagon model, but the triangle comes out as triangle_0, the fallback. The last
    // case passes id 0 with the same config object, and the model follows the id.
    const Case cases[] = {
        {ColorTargetType::Hexagon, 1, "prefabs/power_boxes/hexagon_1"},
        {ColorTargetType::Triangle, 1, "prefabs/power_boxes/triangle_0"},
        {ColorTargetType::Tiny, 0, "prefabs/power_boxes/tiny_0"},
    };
    for (const Case& c : cases) {
        // The shape is only a field; the model for it is picked when the skin is applied, so it
        // has to be set before the raise.
        b.box->type = c.shape;
        SkinsController::RequestSkinApply.Raise(c.skinId, skin1);
        t.Step();
        ASSERT_NE(b.box->boxSkinObject(), nullptr);
        EXPECT_EQ(b.box->boxSkinObject()->node().name(), c.model);
        EXPECT_EQ(b.box->node().GetComponentsInChildren<SkinPowerBoxView>(true).size(), 1u) << "the old model is gone";
    }
    // Tiny and Floor models draw a smaller glow.
    EXPECT_EQ(b.SlotMaterial().GetFloat("_Rad"), 0.5f);
    EXPECT_EQ(b.SlotMaterial().shader, "power_box");
    // The last case applied skin 0, so the slot is compared with the first material of the
    // colour's skin 0.
    EXPECT_EQ(b.SlotMaterial().GetColor("_Color"), t.Color("Red")->powerBoxesSkins[0].skinMaterials[0]->GetColor("_Color"));

    // The address is compared, so even a rebuild of the same model would fail the test.
    SkinPowerBoxView* before = b.box->boxSkinObject();
    SkinsController::RequestSkinApply.Raise(1, cableSkin);
    EXPECT_EQ(b.box->boxSkinObject(), before) << "a cable skin leaves the boxes alone";
}

TEST(ElectroColorTarget, ASecondSkinPaintsEachSlotFromItsOwnColourMaterial) {
    PowerScene t;
    BoxBoard b(t, "Green");
    b.box->type = ColorTargetType::Square;
    SkinsController::RequestSkinApply.Raise(1, &t.resources().Load<SkinConfig>("skins/power_box_1"));
    // Taken after the raise, because applying the skin has already put the new model in place by
    // the time Raise returns.
    engine::Node& model = b.box->boxSkinObject()->node();
    auto* core = model.Find("Core")->GetComponent<engine::MeshRenderer>();
    auto* frame = model.Find("Frame")->GetComponent<engine::MeshRenderer>();
    // The order of the list is the order of the slots: Core takes material 0 and Frame takes
    // material 1.
    const auto& materials = t.Color("Green")->powerBoxesSkins[1].skinMaterials;
    EXPECT_EQ(core->sharedMaterial(), materials[0]);
    EXPECT_EQ(frame->sharedMaterial(), materials[1]);
    const engine::Vec3 glow = model.Find("Glow")->position();
    // The glow's position goes into the renderer's own copy of the material, with w at 0. Written
    // to the shared one, it would move the glow of every box that uses this colour.
    EXPECT_EQ(core->GetMaterial(0).GetVector("_Pos"), engine::Vec4(glow, 0.0f));
    EXPECT_EQ(materials[0]->GetVector("_Pos"), engine::Vec4(0.0f)) << "the colour's shared material is not touched";
}

TEST(ElectroColorTarget, ADebugOverrideChangesTheExpectedColourAtTheNextSkin) {
    PowerScene t;
    BoxBoard b(t);
    const auto& list = t.colors->colors;
    // The key is the id of the authored colour and the value is an index into the colours list, so
    // this stores the position of Blue under "Red".
    t.store().SetInt("Red", int(std::find(list.begin(), list.end(), t.Color("Blue")) - list.begin()));
    // Storing the value changes nothing yet; the box reads it when a skin is applied.
    EXPECT_EQ(b.box->expectedColor, t.Color("Red"));
    SkinsController::RequestSkinApply.Raise(0, &t.resources().Load<SkinConfig>("skins/power_box_0"));
    EXPECT_EQ(b.box->expectedColor, t.Color("Blue"));
}

}  // namespace
}  // namespace wirecity
