/*
 * Checks how feature switches get their states and what then reads them. The controller takes the
 * states from a stored override, from the SDK's answer or, when neither comes in time, leaves them
 * as authored, and then announces RemoteConfigLoaded with true only for the SDK's answer. The
 * loader waits for that outcome before it leaves the boot scene, while the feature objects and the
 * version label read the states from the config itself. The store and the SDK are therefore filled
 * before the controller is spawned wherever a test needs them at creation.
 */
#include "game/services/pellix_remote_config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

#include "engine/core/log.h"
#include "game/services/pellix_destroy_on_feature.h"
#include "game/services/pellix_game_loader.h"
#include "game/services/pellix_remote_config_controller.h"
#include "game/services/pellix_remote_version_label.h"
#include "tests/support/test_scene.h"
#include "tests/support/trace_capture.h"

namespace wirecity {
namespace {

using ::testing::ElementsAre;
using testing::TestScene;
using testing::TraceCapture;

// One feature starts off and one on, so a test can see a switch move in either direction.
struct RemoteFixture {
    RemoteFixture() {
        config.configurableFeatures = {{"A", false}, {"B", true}};
    }
    // Kept apart from the constructor so that a test can first fill the store, the SDK or the
    // config. The config is handed over in the spawn callback because values fetched earlier are
    // applied before Spawn returns.
    void Spawn() {
        scene.Spawn<PellixRemoteConfigController>("RemoteConfig",
                                                  [this](auto& c) { c.remoteConfigFile = &config; });
    }
    TestScene scene;
    PellixRemoteConfig config;
};

TEST(PellixRemoteConfig, SetsEveryDuplicateAndAnswersWithTheFirst) {
    PellixRemoteConfig config;
    // X appears twice with opposite states. The answer is false, from the first entry, although
    // the third says true. Setting X writes both entries, so after one call the duplicates agree.
    config.configurableFeatures = {{"X", false}, {"Y", true}, {"X", true}};
    EXPECT_FALSE(config.IsFeatureEnabled("X"));
    // An unknown feature counts as off and raises no error.
    EXPECT_FALSE(config.IsFeatureEnabled("missing"));
    config.SetFeatureState("X", true);
    EXPECT_TRUE(config.configurableFeatures[0].featureState);
    EXPECT_TRUE(config.configurableFeatures[2].featureState);
    config.SetFeatureState("X", false);
    EXPECT_FALSE(config.configurableFeatures[2].featureState);
}

TEST(PellixRemoteConfigController, ReadsRemoteTextsAsSwitches) {
    struct Case {
        const char* value;
        bool defaultVal;
        bool expected;
        const char* log;
    };
    // Case and surrounding spaces do not matter for true and false. The digits 1 and 0 work too
    // but are logged as string values. A text such as "yes" is neither, so the caller's default
    // stands.
    const Case cases[] = {
        {"", true, true, "Can't find remote value for key K, returning default value (True)"},
        {"  TRUE ", false, true, "Returning remote bool value : K , True"},
        {"false", true, false, "Returning remote bool value : K , False"},
        {"1", false, true, "Returning remote string value : K , 1"},
        {"0", true, false, "Returning remote string value : K , 0"},
        {"yes", false, false, "Can't parse remote value yes for key K, returning default value (False)"},
    };
    for (const Case& c : cases) {
        // A new scene for each case keeps the values of one case out of the next.
        TestScene scene;
        scene.sdk().remoteConfigFetched = true;
        scene.sdk().remoteValues = {{"K", c.value}};
        auto& controller = scene.Spawn<PellixRemoteConfigController>("C");
        // Capturing starts after the spawn, so the lines found below come from GetBool and not
        // from the controller's creation.
        engine::LogCapture log;
        EXPECT_EQ(controller.GetBool("K", c.defaultVal), c.expected) << c.value;
        EXPECT_TRUE(log.Contains(c.log)) << c.value;
        EXPECT_TRUE(log.Contains("SetDefaultConfig:: Enter")) << c.value;
    }
}

// With a check each second beginning at creation, the fifth falls at four seconds. The steps end
// at 3.9 and 4.1 seconds, one just before it and one just after.
TEST(PellixRemoteConfigController, TimesOutAtTheFifthCheckWithTheAuthoredStates) {
    TraceCapture trace;
    RemoteFixture f;
    engine::LogCapture log;
    f.Spawn();
    f.scene.StepSeconds(3.9f);
    EXPECT_THAT(trace.Texts(), ElementsAre());
    f.scene.StepSeconds(0.2f);
    EXPECT_THAT(trace.Texts(), ElementsAre("PellixRemoteConfigController.RemoteConfigLoaded(false)"));
    EXPECT_LT(log.IndexOf("RemoteConfig: OnRemoteConfigTimeout"),
              log.IndexOf("RemoteConfig: Remote Configuration applied on timeout!"));
    // B keeps its authored true, since a timeout applies no remote values.
    EXPECT_TRUE(f.config.configurableFeatures[1].featureState);

    // A late answer changes nothing and announces nothing.
    f.scene.sdk().FetchRemoteValues({{"B", "false"}});
    // The answer would have switched B off. After two more seconds the state is unchanged and the
    // trace still holds the single announcement of the timeout.
    f.scene.StepSeconds(2.0f);
    EXPECT_TRUE(f.config.configurableFeatures[1].featureState);
    EXPECT_EQ(trace.Texts().size(), 1u);
}

TEST(PellixRemoteConfigController, ValuesFetchedBeforeCreationAnnounceTrueDuringCreation) {
    TraceCapture trace;
    RemoteFixture f;
    f.scene.sdk().remoteConfigFetched = true;
    // Both values are the opposite of the authored states, so a value that was not applied would
    // show.
    f.scene.sdk().remoteValues = {{"A", " True "}, {"B", "0"}};
    engine::LogCapture log;
    f.Spawn();
    EXPECT_TRUE(log.Contains("RemoteConfig: Remote ready : True remaining time: 4"));
    // No frame is stepped between Spawn and this check: a listener has to be in place before the
    // controller is created or it misses the announcement.
    EXPECT_THAT(trace.Texts(), ElementsAre("PellixRemoteConfigController.RemoteConfigLoaded(true)"));
    EXPECT_TRUE(f.config.configurableFeatures[0].featureState);
    EXPECT_FALSE(f.config.configurableFeatures[1].featureState);
}

TEST(PellixRemoteConfigController, AppliesTheSdkAnswerOnce) {
    TraceCapture trace;
    RemoteFixture f;
    f.Spawn();
    // Stops well inside the four seconds, so the answer arrives while the controller is still
    // waiting.
    f.scene.StepSeconds(1.5f);
    engine::LogCapture log;
    f.scene.sdk().FetchRemoteValues({{"A", "TRUE"}, {"B", "yes"}});
    // Runs to 5.5 seconds in all, past the moment of the timeout. The single announcement below
    // shows that an answer in time also cancels the timeout.
    f.scene.StepSeconds(4.0f);
    EXPECT_TRUE(f.config.configurableFeatures[0].featureState);
    EXPECT_TRUE(f.config.configurableFeatures[1].featureState);  // "yes" keeps the current state
    EXPECT_TRUE(log.Contains("RemoteConfig: OnRemoteConfigReady - True"));
    EXPECT_TRUE(log.Contains("RemoteConfig: Remote Configuration applied succesfully!"));
    EXPECT_THAT(trace.Texts(), ElementsAre("PellixRemoteConfigController.RemoteConfigLoaded(true)"));
}

TEST(PellixRemoteConfigController, AStoredOverrideSetsTheStatesAndAnnouncesFalseWhenItStarts) {
    TraceCapture trace;
    RemoteFixture f;
    // The override lists one state for each feature in the config's order, separated by
    // semicolons: A off, B on.
    f.scene.store().SetString("overrideTestGroup", "0;1");
    // The authored states are reversed first, so both checks fail if the override is not applied.
    f.config.configurableFeatures = {{"A", true}, {"B", false}};
    f.scene.sdk().remoteConfigFetched = true;
    // The SDK has an answer ready that says A is on. A ends up off, so the stored override wins
    // over a fetched value.
    f.scene.sdk().remoteValues = {{"A", "true"}};
    engine::LogCapture log;
    f.Spawn();
    EXPECT_TRUE(log.Contains("RemoteConfig: overriden by App"));
    EXPECT_FALSE(f.config.configurableFeatures[0].featureState);
    EXPECT_TRUE(f.config.configurableFeatures[1].featureState);
    f.scene.Step();
    EXPECT_THAT(trace.Texts(), ElementsAre("PellixRemoteConfigController.RemoteConfigLoaded(false)"));
}

TEST(PellixGameLoader, TheBootSceneTimesOutAndLoadsMain) {
    TestScene scene;
    engine::LogCapture log;
    scene.scenes().LoadNow("Loader");
    scene.StepSeconds(3.9f);
    EXPECT_EQ(scene.scene().name(), "Loader");
    // Brings the total to 4.2 seconds. The loader leaves only after the controller has given up,
    // and with no funnel switched on it falls back to the control funnel.
    scene.StepSeconds(0.3f);
    EXPECT_EQ(scene.scene().name(), "Main");
    EXPECT_LT(log.IndexOf("RemoteConfig: OnRemoteConfigTimeout"),
              log.IndexOf("No funnels are turned on with Remote Config. Using control funnel"));
}

TEST(PellixGameLoader, WithAnOverrideStoredTheLoaderProceedsOnTheFirstFrame) {
    TestScene scene;
    scene.store().SetString("overrideTestGroup", "1");
    engine::LogCapture log;
    scene.scenes().LoadNow("Loader");
    // Two frames are enough for the whole change of scene, against the four seconds of the test
    // above, because an override leaves nothing to wait for.
    scene.Step(2);
    EXPECT_EQ(scene.scene().name(), "Main");
    EXPECT_TRUE(log.Contains("Funnel set with remote config. Funnel id: FunnelB"));
}

TEST(PellixFeatureObjects, RemoveTheirNodeByFeatureState) {
    TestScene scene;
    PellixRemoteConfig config;
    config.configurableFeatures = {{"On", true}, {"Off", false}};
    // The components are given only a feature name, so the config has to be registered before the
    // nodes exist for them to find it.
    scene.scene().container().Register(config);
    struct Case {
        bool whenEnabled;
        const char* feature;
        bool removed;
    };
    // Unknown counts as off, so the component that acts on a disabled feature removes its node,
    // just as for Off. The sign added to the names below keeps the two On nodes and the two Off
    // nodes apart.
    const Case cases[] = {{true, "On", true}, {true, "Off", false}, {false, "On", false},
                          {false, "Off", true}, {false, "Unknown", true}};
    for (const Case& c : cases) {
        auto& node = scene.scene().CreateNode(std::string(c.feature) + (c.whenEnabled ? "+" : "-"));
        if (c.whenEnabled) node.AddComponent<PellixDestroyOnFeatureEnabled>().featureId = c.feature;
        else node.AddComponent<PellixDestroyOnFeatureDisabled>().featureId = c.feature;
    }
    // Every node is made first and one frame then settles them all, so the lookup below sees the
    // result of the removals.
    scene.Step();
    for (const Case& c : cases) {
        const std::string name = std::string(c.feature) + (c.whenEnabled ? "+" : "-");
        EXPECT_EQ(scene.scene().Find(name) == nullptr, c.removed) << name;
    }
}

TEST(PellixRemoteVersionLabel, ShowsVersionAndStatesOrTheForcedGroup) {
    TestScene scene;
    PellixRemoteConfig config;
    config.configurableFeatures = {{"A", true}, {"B", false}, {"C", true}};
    auto& label = scene.Spawn<PellixRemoteVersionLabel>("Version", [&](auto& l) { l.configFile = &config; });
    const std::string version = WIRECITY_VERSION;
    // The states follow the version in the config's order, 1 for on and 0 for off: true, false,
    // true gives 1.0.1.
    EXPECT_EQ(label.text(), "v." + version + " - 1.0.1");
    label.OnABTestGroupOverriden("FunnelB");
    // A forced group takes the place of the list of states, since those no longer say which group
    // the player is in.
    EXPECT_EQ(label.text(), "OVERRIDEN: v." + version + " - FunnelB");
    label.OnABTestGroupOverriden("");
    EXPECT_EQ(label.text(), "v." + version + " - 1.0.1");
}

TEST(PellixRemoteVersionLabel, ShowsItsTextOnTheLabelOfItsObject) {
    TestScene scene;
    PellixRemoteConfig config;
    config.configurableFeatures = {{"A", true}, {"B", false}};
    engine::Node& node = scene.scene().CreateNode("Version");
    node.AddComponent<engine::RectTransform>();
    auto& label = node.AddComponent<engine::Label>();
    // Added last, because the text is expected on the object's Label as soon as this component
    // exists, with no frame in between.
    auto& version = node.AddComponent<PellixRemoteVersionLabel>([&](auto& l) { l.configFile = &config; });
    EXPECT_EQ(label.text, "v." + std::string(WIRECITY_VERSION) + " - 1.0");
    version.OnABTestGroupOverriden("FunnelB");
    EXPECT_EQ(label.text, version.text());
}

}  // namespace
}  // namespace wirecity
