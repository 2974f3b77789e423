/*
 * Checks a connector's two sets of state: the connectors it is joined to and the colours waiting
 * on it. The first test calls attach and detach in a fixed order and compares the captured trace
 * with the calls that really changed something. The second feeds colours in, applies them and then
 * locks one, with a recorder noting each ColorChanged. In both, repeated calls are the point,
 * since they show what is ignored and what is raised again.
 */
#include "game/colors/electro_color_connector.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/colors/electro_color_hard_connector.h"
#include "tests/game/colors/power_test_support.h"

namespace wirecity {
namespace {

using testing::PowerScene;
using testing::TraceCapture;

struct ColorRecorder {
    // A null colour is written as "none", so the recorder never reads an id through a null
    // pointer.
    void OnColorChanged(ElectroColorConfig* color) { seen.push_back(color ? color->id : "none"); }
    std::vector<std::string> seen;
};

TEST(ElectroColorConnector, JoinsRaiseOnlyWhenTheyChangeAndPermanentJoinsNeverLoosen) {
    PowerScene t;
    engine::Node& cable = t.scene().CreateNode("Cable");
    auto& tipA = t.Connector("TipA", &cable);
    auto& tipB = t.Connector("TipB", &cable);
    cable.AddComponent<ElectroColorHardConnector>();
    auto& socket = t.Connector("Socket", nullptr);
    // Capturing starts before the first step, so an event from the join at start would appear as
    // an extra line in the comparison below.
    TraceCapture trace;
    t.Step();  // the hard connector joins at start, without an event
    EXPECT_TRUE(tipA.IsHardAttachedTo(&tipB));
    EXPECT_TRUE(tipB.IsHardAttachedTo(&tipA));

    tipA.AttachConnector(&socket);
    tipA.AttachConnector(&socket);  // already joined
    tipA.AttachConnector(&tipB);    // joined for good already
    tipA.DetachConnector(&tipB);    // permanent: stays
    tipA.DetachConnector(&socket);
    tipA.DetachConnector(&socket);  // no longer joined
    // Of the six calls above, only the first attach and the first detach of the socket change a
    // join, so two lines are expected.
    EXPECT_EQ(trace.Texts("ElectroColorConnector"),
              (std::vector<std::string>{"ElectroColorConnector.ConnectionEstablished()",
                                        "ElectroColorConnector.ConnectionLost()"}));
    EXPECT_EQ(tipA.GetAttachedConnectors(), std::vector<ElectroColorConnector*>{&tipB});
}

TEST(ElectroColorConnector, PendingColoursCountOnceInArrivalOrderAndALockedColourIgnoresThem) {
    PowerScene t;
    auto& c = t.Connector("C", nullptr);
    ColorRecorder recorder;
    c.ColorChanged.Subscribe<&ColorRecorder::OnColorChanged>(&recorder);
    c.ConnectColor(t.Color("Yellow"));
    c.ConnectColor(t.Color("Red"));
    c.ConnectColor(t.Color("Yellow"));
    const auto pending = c.GetPendingColors();
    EXPECT_EQ(std::vector<ElectroColorConfig*>(pending.begin(), pending.end()),
              (std::vector<ElectroColorConfig*>{t.Color("Yellow"), t.Color("Red")}));

    c.ApplyColor(t.Color("Red"));
    c.ApplyColor(t.Color("Red"));  // raised again although unchanged
    // From here on Blue is locked: Green neither becomes pending nor gets applied, and the
    // recorder ends with Blue.
    c.HardConnectColor(t.Color("Blue"));
    c.ClearPendingColors();
    c.ConnectColor(t.Color("Green"));
    c.ApplyColor(t.Color("Green"));
    EXPECT_TRUE(c.GetPendingColors().empty());
    EXPECT_EQ(c.GetCurrentColor(), t.Color("Blue"));
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"Red", "Red", "Blue"}));
    // The recorder is destroyed before the scene that owns the connector, so it must leave the
    // event first.
    c.ColorChanged.Unsubscribe<&ColorRecorder::OnColorChanged>(&recorder);
}

}  // namespace
}  // namespace wirecity
