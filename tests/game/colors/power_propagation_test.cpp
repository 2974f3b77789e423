/*
 * Builds small power networks in code, joins and parts their connectors, and reads back which
 * colour each one holds. PowerScene supplies the controller that computes the colours, so a test
 * makes its nodes under one root, calls FinishSegment, lets frames pass, and reads connector
 * colours once a frame has ended. The parameterised test covers how colours mix in a hub, and the
 * PluggedBoard tests cover when power arrives, leaves and survives a destroyed cable. The
 * remaining tests cover stored colour overrides and sources that change colour on a timer, where
 * the exact moment of each step matters.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "game/colors/electro_color_hard_connector.h"
#include "game/colors/electro_color_source_switcher.h"
#include "tests/game/colors/power_test_support.h"

namespace wirecity {
namespace {

using ::testing::ElementsAre;
using testing::PowerScene;
using testing::TraceCapture;

// Sources of the given colours all plugged into one hub; the first is plugged a frame before
// the others, so a network that cannot be computed shows what it held before.
struct HubCase {
    // Plug order counts: entry 0 is joined a frame before the rest, so it alone decides what the
    // hub held earlier.
    std::vector<std::string> sources;
    std::string hub;
};

// GoogleTest finds this by argument lookup and uses it in failure messages; a Red and Yellow case
// prints as {Red Yellow -> Orange}.
void PrintTo(const HubCase& c, std::ostream* os) {
    *os << "{";
    for (const auto& id : c.sources) *os << id << " ";
    *os << "-> " << c.hub << "}";
}

class NetworkColours : public ::testing::TestWithParam<HubCase> {};

// Joins the sources in two rounds with a frame after each, so the hub first holds the colour of
// source 0 and then the result for the whole network.
TEST_P(NetworkColours, EveryConnectorTakesTheMixtureOfItsNetworkButTheSourcesKeepTheirOwn) {
    const HubCase& c = GetParam();
    PowerScene t;
    engine::Node& root = t.scene().CreateNode("Segment");
    auto& hub = t.Connector("Hub", &root);
    std::vector<ElectroColorSource*> sources;
    for (size_t i = 0; i < c.sources.size(); ++i) {
        sources.push_back(&t.Source(std::string("Source").append(std::to_string(i)), c.sources[i], &root));
    }
    t.FinishSegment(root);
    t.Step();
    // The case without sources has no entry 0 to link; its hub stays unjoined and must read Black.
    if (!sources.empty()) PowerScene::Link(*sources[0]->baseConnector(), hub);
    t.Step();
    // The other sources join within one frame, so no partial mixture of them is ever computed in
    // between.
    for (size_t i = 1; i < sources.size(); ++i) PowerScene::Link(*sources[i]->baseConnector(), hub);
    t.Step();
    EXPECT_EQ(PowerScene::IdOf(hub), c.hub);
    // Sources sit in the same network as the hub, yet each must still show its own colour, not the
    // mixture.
    for (size_t i = 0; i < sources.size(); ++i) EXPECT_EQ(PowerScene::IdOf(*sources[i]->baseConnector()), c.sources[i]);
}

// Repeated colours count once: Red, Red, Yellow, Blue gives White just as Red, Yellow, Blue does.
// With four or five different colours there is no mixture, so the hub keeps the Red it got when
// source 0 was plugged alone. Moving another colour to the front of those two cases would change
// their expected result.
INSTANTIATE_TEST_SUITE_P(
    OneToFourColours, NetworkColours,
    ::testing::Values(HubCase{{}, "Black"}, HubCase{{"Red"}, "Red"}, HubCase{{"Red", "Red"}, "Red"},
                      HubCase{{"Red", "Yellow"}, "Orange"}, HubCase{{"Blue", "Yellow"}, "Green"},
                      HubCase{{"Red", "Orange"}, "White"}, HubCase{{"Red", "Yellow", "Blue"}, "White"},
                      HubCase{{"Red", "Red", "Yellow", "Blue"}, "White"},
                      HubCase{{"Red", "Yellow", "Blue", "Green"}, "Red"},
                      HubCase{{"Red", "Yellow", "Blue", "Green", "Purple"}, "Red"}),
    [](const ::testing::TestParamInfo<HubCase>& param) {
        // Test names must be unique and hold only letters, digits and underscores. The index
        // guarantees the first, and plain colour ids the second: the fourth case becomes
        // 3_RedYellow_GivesOrange.
        std::string name = std::to_string(param.index).append("_");
        for (const auto& id : param.param.sources) name += id;
        return name + "_Gives" + param.param.hub;
    });

// Source - cable (two tips and a body joined for good) - box, as a plugged board has it.
struct PluggedBoard {
    // Only the cable's inner joins are made here, by the hard connector added once its three
    // connectors exist. Source to tipA and tipB to box stay open, and each test links them itself.
    // FinishSegment comes last so that the segment collects all five connectors.
    explicit PluggedBoard(PowerScene& t, const std::string& color = "Red") {
        engine::Node& root = t.scene().CreateNode("Segment");
        source = &t.Source("Source", color, &root);
        engine::Node& cable = t.scene().CreateNode("Cable", &root);
        tipA = &t.Connector("TipA", &cable);
        body = &t.Connector("Body", &cable);
        tipB = &t.Connector("TipB", &cable);
        cable.AddComponent<ElectroColorHardConnector>();
        box = &t.Connector("Box", &root);
        segment = &t.FinishSegment(root);
    }
    // These point at components living in the scene, so they are good only while the PowerScene
    // lives and their node has not been destroyed.
    ElectroColorSource* source;
    ElectroColorConnector* tipA;
    ElectroColorConnector* body;
    ElectroColorConnector* tipB;
    ElectroColorConnector* box;
    SegmentView* segment;
};

TEST(PowerPropagation, PowerArrivesAtTheEndOfTheFrameOfTheJoinInOneRecalculation) {
    PowerScene t;
    PluggedBoard b(t);
    t.Step();
    EXPECT_EQ(PowerScene::IdOf(*b.box), "Black");
    // The capture starts after the first frame, so the traces of building the board stay out of
    // the list compared below.
    TraceCapture trace;
    PowerScene::Link(*b.source->baseConnector(), *b.tipA);
    PowerScene::Link(*b.tipB, *b.box);
    EXPECT_EQ(PowerScene::IdOf(*b.box), "Black") << "nothing is computed before the end of the frame";
    t.Step();
    for (auto* c : {b.tipA, b.body, b.tipB, b.box}) EXPECT_EQ(PowerScene::IdOf(*c), "Red") << c->node().name();
    // Ten idle frames give a needless recalculation the chance to show up in the trace.
    t.Step(10);
    // Each Link attaches both sides, so two links trace four joins, and the single calculation
    // request follows them.
    EXPECT_THAT(trace.Texts("ElectroColor"),
                ElementsAre("ElectroColorConnector.ConnectionEstablished()", "ElectroColorConnector.ConnectionEstablished()",
                            "ElectroColorConnector.ConnectionEstablished()", "ElectroColorConnector.ConnectionEstablished()",
                            "ElectroColorsController.RequestElectroColorsCalculation()",
                            "ElectroColorsController.RequestTargetsCheck()"))
        << "four joins in one frame, one recalculation, and none in frames without a change";
}

TEST(PowerPropagation, UnpluggingDarkensTheCutOffPartByTheEndOfTheFrame) {
    PowerScene t;
    PluggedBoard b(t);
    t.Step();
    PowerScene::Link(*b.source->baseConnector(), *b.tipA);
    PowerScene::Link(*b.tipB, *b.box);
    t.Step();
    // Parting tipB from the box splits the network in two: the box is left without a source, while
    // the cable is still joined to one.
    PowerScene::Unlink(*b.tipB, *b.box);
    t.Step();
    EXPECT_EQ(PowerScene::IdOf(*b.box), "Black");
    EXPECT_EQ(PowerScene::IdOf(*b.tipB), "Red") << "the cable still hangs on the source";
    // The sides of a link let go one after the other; once the second has, the cable is dark.
    b.source->baseConnector()->DetachConnector(b.tipA);
    t.Step();
    // Link and Unlink always do both sides at once; here the halves are split over two frames, and
    // darkness is only expected after this second one.
    b.tipA->DetachConnector(b.source->baseConnector());
    t.Step();
    for (auto* c : {b.tipA, b.body, b.tipB}) EXPECT_EQ(PowerScene::IdOf(*c), "Black") << c->node().name();
    EXPECT_EQ(PowerScene::IdOf(*b.source->baseConnector()), "Red");
}

// Nothing is unlinked by hand here: destroying the cable must itself free the source and the box.
TEST(PowerPropagation, ADestroyedCableLeavesNoJoinBehind) {
    PowerScene t;
    PluggedBoard b(t);
    t.Step();
    PowerScene::Link(*b.source->baseConnector(), *b.tipA);
    PowerScene::Link(*b.tipB, *b.box);
    t.Step();
    t.scene().Destroy(*t.scene().Find("Segment/Cable"));
    t.Step();  // gone at the end of this frame; the lost joins ask for a recalculation
    t.Step();
    EXPECT_FALSE(b.source->baseConnector()->IsAttached());
    EXPECT_FALSE(b.box->IsAttached());
    EXPECT_EQ(PowerScene::IdOf(*b.box), "Black");
    // Of the five connectors the three on the cable are gone, leaving those of the source and the
    // box.
    EXPECT_EQ(b.segment->GetConnectorsInSegment().size(), 2u);
}

TEST(PowerPropagation, ADebugOverrideReplacesTheSourceColourAtStart) {
    PowerScene t;
    const auto& list = t.colors->colors;
    // The stored override is a position in the colour list, so Blue's is looked up and the test
    // survives a reordered list.
    const int blue = int(std::find(list.begin(), list.end(), t.Color("Blue")) - list.begin());
    // Both overrides must be in the store before the sources start, because that is when they are
    // read. Node name and colour id are the same word here, and that word is the key.
    t.store().SetInt("Red", blue);
    t.store().SetInt("Yellow", 99);
    engine::LogCapture log;
    engine::Node& root = t.scene().CreateNode("Segment");
    auto& red = t.Source("Red", "Red", &root);
    auto& yellow = t.Source("Yellow", "Yellow", &root);
    t.FinishSegment(root);
    t.Step();
    // The override replaces the source's output itself, and the connector's colour follows from
    // it.
    EXPECT_EQ(red.output, t.Color("Blue"));
    EXPECT_EQ(PowerScene::IdOf(*red.baseConnector()), "Blue");
    EXPECT_EQ(yellow.output, t.Color("Yellow")) << "an override outside the colour list is ignored";
    EXPECT_TRUE(log.Contains("Colour override 99 under \"Yellow\" names no colour"));
}

// A source on a timer cycling through Red, Yellow and Blue, with a lamp that blinks along and a
// free hub to plug it into.
class SwitchingSource : public ::testing::Test {
protected:
    // The lamp is created before the switcher because the setup callback hands it over as the
    // renderer to animate. Output starts as Red, the first of the cycle, so the first change seen
    // is the one to Yellow.
    SwitchingSource() {
        engine::Node& root = t.scene().CreateNode("Segment");
        engine::Node& node = t.scene().CreateNode("Switch", &root);
        node.AddComponent<ElectroColorConnector>();
        lamp = &t.scene().CreateNode("Lamp", &node).AddComponent<engine::MeshRenderer>();
        source = &node.AddComponent<ElectroColorSource>();
        source->output = t.Color("Red");
        switcher = &node.AddComponent<ElectroColorSourceSwitcher>([&](ElectroColorSourceSwitcher& s) {
            s.colors = {t.Color("Red"), t.Color("Yellow"), t.Color("Blue")};
            s.rendererToAnimate = lamp;
        });
        hub = &t.Connector("Hub", &root);
        t.FinishSegment(root);
    }
    // The fallback of -1 tells a lamp whose property was never set apart from one burning steadily
    // at 1.
    float Master() { return lamp->material().GetFloat("_Master", -1.0f); }

    // Declared first, so the scene exists before the constructor body builds in it; the pointers
    // below are set there and refer to its components.
    PowerScene t;
    engine::MeshRenderer* lamp;
    ElectroColorSource* source;
    ElectroColorSourceSwitcher* switcher;
    ElectroColorConnector* hub;
};

TEST_F(SwitchingSource, CyclesWhileFreeAndHoldsItsColourWhilePlugged) {
    const float period = t.colors->switchTime;
    TraceCapture trace;
    // Stops 0.1 s short of the change, so the colour is still Red and the lamp is near the end of
    // its blink curve.
    t.StepSeconds(period - 0.1f);
    EXPECT_EQ(source->output, t.Color("Red"));
    EXPECT_NEAR(Master(), t.colors->blinkAnimation.Evaluate((period - 0.1f) / period), 1e-4f);
    // Ends 0.1 s past the change, leaving a margin on both sides for frame rounding.
    t.StepSeconds(0.2f);
    EXPECT_EQ(source->output, t.Color("Yellow"));
    EXPECT_EQ(trace.Texts("ElectroColorSourceSwitcher"), std::vector<std::string>{"ElectroColorSourceSwitcher.ColorSwitched()"});

    PowerScene::Link(*source->baseConnector(), *hub);
    t.Step();
    EXPECT_EQ(PowerScene::IdOf(*hub), "Yellow");
    EXPECT_FLOAT_EQ(Master(), 1.0f) << "a plugged source's lamp burns steadily";
    // Three whole periods would bring three changes on a free source; plugged, it makes none, and
    // the trace count stays at one.
    t.StepSeconds(3.0f * period);
    EXPECT_EQ(source->output, t.Color("Yellow"));
    EXPECT_EQ(PowerScene::IdOf(*hub), "Yellow");
    EXPECT_EQ(trace.Texts("ElectroColorSourceSwitcher").size(), 1u);
}

TEST_F(SwitchingSource, ARingOfItsColoursShowsWhatItOffersWithTheCurrentOneLit) {
    t.Step();
    const auto& ring = switcher->ringLamps();
    ASSERT_EQ(ring.size(), 3u);
    // Lit means exactly 1, so a lamp that is still fading does not count.
    auto lit = [&] {
        std::vector<size_t> bright;
        for (size_t i = 0; i < ring.size(); ++i) {
            if (ring[i]->material().GetFloat("_Master", -1.0f) == 1.0f) bright.push_back(i);
        }
        return bright;
    };
    for (size_t i = 0; i < ring.size(); ++i) {
        // Ring lamps follow the order of the switcher's colours, so lamp i can be compared with
        // colour i.
        EXPECT_EQ(ring[i]->sharedMaterial()->GetColor("_Color"), switcher->colors[i]->output->GetColor("_Color")) << i;
    }
    EXPECT_EQ(lit(), std::vector<size_t>{0});
    t.StepSeconds(t.colors->switchTime + 0.05f);
    EXPECT_EQ(source->output, t.Color("Yellow"));
    EXPECT_EQ(lit(), std::vector<size_t>{1});
    // Being below 1 would be enough to fail the lit test; this also asks that the former lamp is
    // clearly dim.
    EXPECT_LT(ring[0]->material().GetFloat("_Master"), 0.5f);
}

TEST_F(SwitchingSource, AfterUnpluggingMovesOnAtTheEndOfTheRunningPeriod) {
    const float period = t.colors->switchTime;
    t.Step();
    PowerScene::Link(*source->baseConnector(), *hub);
    // The change due at 1.0 periods passes unused because the source is plugged, and the next one
    // falls due at 2.0.
    t.StepSeconds(1.5f * period);  // the timer runs on while plugged: half a period is left
    PowerScene::Unlink(*source->baseConnector(), *hub);
    // About 1.9 periods in, so unplugging alone must not have moved the colour on.
    t.StepSeconds(0.4f * period);
    EXPECT_EQ(source->output, t.Color("Red"));
    // Crosses 2.0 periods and lands near 2.1: one step to Yellow, with no catching up for the
    // change missed while plugged.
    t.StepSeconds(0.2f * period);
    EXPECT_EQ(source->output, t.Color("Yellow"));
    EXPECT_EQ(PowerScene::IdOf(*hub), "Black");
    t.StepSeconds(period);
    EXPECT_EQ(source->output, t.Color("Blue"));
}

TEST(SwitchingSourceStart, StartsAtARandomIndexWhenAskedAndIdlesWithOneColour) {
    PowerScene t;
    engine::Node& root = t.scene().CreateNode("Segment");
    // Builds a switching source and returns it with its switcher. Output starts as White, which is
    // in neither colour list, so White afterwards means the switcher never wrote to it.
    auto make = [&](const std::string& name, std::vector<std::string> ids, bool random) {
        engine::Node& node = t.scene().CreateNode(name, &root);
        node.AddComponent<ElectroColorConnector>();
        auto& source = node.AddComponent<ElectroColorSource>();
        source.output = t.Color("White");
        auto& switcher = node.AddComponent<ElectroColorSourceSwitcher>([&](ElectroColorSourceSwitcher& s) {
            for (const auto& id : ids) s.colors.push_back(t.Color(id));
            s.startAtRandomIndex = random;
        });
        return std::pair{&source, &switcher};
    };
    auto [lone, loneSwitcher] = make("Lone", {"Red"}, false);
    auto [random, randomSwitcher] = make("Random", {"Red", "Yellow", "Blue", "Green", "Purple", "Orange"}, true);
    t.FinishSegment(root);
    t.StepSeconds(5.0f);
    EXPECT_EQ(lone->output, t.Color("White")) << "one colour: the switcher never acts";
    const int index = randomSwitcher->currentColorIndex();
    // Compares with whichever index the switcher reports, so the check holds for any random start
    // and for any changes made during the five seconds.
    EXPECT_EQ(random->output, randomSwitcher->colors[size_t(index)]);
    (void)loneSwitcher;
}

}  // namespace
}  // namespace wirecity
