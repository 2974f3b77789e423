/*
 * Tests the script that drives a run: reading timed commands from text, finding the nodes they
 * name and turning a node into a screen position. The parsing tests need only a string and a file
 * name for messages. The other two build small scenes, since paths and positions depend on the
 * node tree, the canvas and the camera.
 */
#include "engine/app/script.h"

#include <gtest/gtest.h>

#include "engine/data/load_error.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/test_scene.h"

namespace engine {
namespace {

using Kind = ScriptCommand::Kind;

// The text mixes a comment, an empty line, a Windows line end, leading spaces and times with and
// without the "s", all of which the parser has to accept.
TEST(Script, ReadsEveryCommandInTimeOrder) {
    const auto commands = ParseScript(
        "# a whole game\n"
        "at 3s drag Segment0/CableA/TipEnd Segment0/PowerBoxRed/Socket\n"
        "\n"
        "at 1.5s tap Main/Canvas/MainMenu/StartButton\r\n"
        "at 3 drag A B over 0.8s\n"
        "  at 10s key 27\n"
        "at 12s screenshot out.png\n"
        "at 14s quit\n",
        "run.txt");
    ASSERT_EQ(commands.size(), 6u);
    // The tap stands after the first drag in the text but comes first here, as 1.5 s is before 3
    // s.
    EXPECT_EQ(commands[0].kind, Kind::Tap);
    EXPECT_EQ(commands[0].time, 1.5f);
    // This line ends in \r\n, so an exact match also shows that the \r is not kept in the path.
    EXPECT_EQ(commands[0].target, "Main/Canvas/MainMenu/StartButton");
    // Line numbers start at 1 and count comments and empty lines: the comment, the drag, the empty
    // line, then the tap.
    EXPECT_EQ(commands[0].line, 4);
    EXPECT_EQ(commands[1].kind, Kind::Drag);  // equal times keep the file's order
    EXPECT_EQ(commands[1].destination, "Segment0/PowerBoxRed/Socket");
    // A drag without "over" takes half a second.
    EXPECT_EQ(commands[1].duration, 0.5f);
    EXPECT_EQ(commands[2].duration, 0.8f);
    EXPECT_EQ(commands[3].kind, Kind::Key);
    EXPECT_EQ(commands[3].key, 27);
    EXPECT_EQ(commands[4].file, "out.png");
    EXPECT_EQ(commands[5].kind, Kind::Quit);
}

TEST(Script, AnErrorNamesTheFileTheLineAndWhatWasExpected) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"at 1s tap A\ntap B\n", "run.txt: line 2: a command \"at TIME COMMAND ...\", not \"tap B\""},
        {"at soon tap A\n", "run.txt: line 1: a time in seconds such as 1.5s, not \"soon\""},
        {"at -1s quit\n", "run.txt: line 1: a time in seconds such as 1.5s, not \"-1s\""},
        {"# c\nat 1s jump A\n", "run.txt: line 2: a command: tap, drag, key, screenshot or quit, not \"jump\""},
        {"at 1s tap\n", "run.txt: line 1: tap NODE: one node path"},
        {"at 1s drag A\n", "run.txt: line 1: drag NODE NODE [over SECONDS]"},
        {"at 1s drag A B over 0s\n", "run.txt: line 1: a drag time above 0 seconds, not \"0s\""},
        {"at 1s key escape\n", "run.txt: line 1: key CODE: a key code such as 27"},
        {"at 1s quit now\n", "run.txt: line 1: quit without arguments"},
    };
    for (const Case& c : cases) {
        try {
            ParseScript(c.text, "run.txt");
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const LoadError& e) {
            // The whole message is compared, so a change of wording in the parser needs the same
            // change in the table above.
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(Script, FindsNodesByFullPathOrByTheirPathsEnd) {
    wirecity::testing::TestScene test;
    Scene& scene = test.scene();
    Node& main = scene.CreateNode("Main");
    Node& segment = scene.CreateNode("Segment0", &main);
    Node& cable = scene.CreateNode("CableA", &segment);
    Node& tip = scene.CreateNode("TipEnd", &cable);
    // This name also ends in "CableA", yet the short path below must give the node named exactly
    // that.
    scene.CreateNode("XCableA", &main);
    EXPECT_EQ(FindNodeByPath(scene, "Main/Segment0/CableA/TipEnd"), &tip);
    EXPECT_EQ(FindNodeByPath(scene, "Segment0/CableA/TipEnd"), &tip);
    EXPECT_EQ(FindNodeByPath(scene, "CableA"), &cable);
    // The last name matches a node but its parent's does not, so nothing is found.
    EXPECT_EQ(FindNodeByPath(scene, "Segment1/CableA"), nullptr);
}

TEST(Script, PlacesWidgetsAndSceneNodesOnTheScreen) {
    wirecity::testing::TestScene test;  // the headless screen is 1080 x 1920 pixels
    Scene& scene = test.scene();
    Node& canvasNode = scene.CreateNode("Canvas");
    canvasNode.AddComponent<Canvas>();
    Node& button = scene.CreateNode("Button", &canvasNode);
    auto& rect = button.AddComponent<RectTransform>();
    // With both anchors at zero the anchored position is measured from the canvas corner, so it
    // can be compared directly with the pixels.
    rect.anchorMin = rect.anchorMax = Vec2(0.0f);
    rect.anchoredPosition = {200.0f, 300.0f};
    test.Step();
    Vec2 pixels{0.0f};
    ASSERT_TRUE(ScreenPositionOf(button, pixels));
    EXPECT_NEAR(pixels.x, 200.0f, 1e-3f);
    EXPECT_NEAR(pixels.y, 300.0f, 1e-3f);

    Node& target = scene.CreateNode("Target");
    EXPECT_FALSE(ScreenPositionOf(target, pixels));  // no camera yet
    Node& eye = scene.CreateNode("Camera");
    eye.AddComponent<Camera>();
    // Straight ahead of a camera left at its default place, the node must appear at the middle of
    // the screen: 1080 / 2 = 540 and 1920 / 2 = 960.
    target.SetPosition({0.0f, 0.0f, 10.0f});
    ASSERT_TRUE(ScreenPositionOf(target, pixels));
    EXPECT_NEAR(pixels.x, 540.0f, 1e-2f);
    EXPECT_NEAR(pixels.y, 960.0f, 1e-2f);
    target.SetPosition({0.0f, 0.0f, -10.0f});
    EXPECT_FALSE(ScreenPositionOf(target, pixels));  // behind the camera
}

}  // namespace
}  // namespace engine
