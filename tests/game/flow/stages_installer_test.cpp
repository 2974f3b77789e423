/*
 * Checks which set of stages the installer puts into the container: the one named by the override,
 * else the first set whose feature is turned on, else the control set. Each case fills an
 * installer by hand, calls InstallBindings on a container of its own, then compares the resolved
 * StageList and the logged reason with the expected ones.
 */
#include "game/flow/stages_installer.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/support/test_scene.h"

namespace wirecity {
namespace {

TEST(StagesInstaller, ChoosesTheOverrideThenTheFirstSetWithAFeatureOnThenControl) {
    struct Case {
        const char* name;
        std::string overrideId;
        std::vector<PellixConfigurableFeature> features;
        const char* expectedSet;
        const char* expectedLog;
    };
    // In the third row C is listed first among the features, yet B wins because its set stands
    // earlier in stagesSets. The override row has B turned on, so picking C there shows that the
    // override is looked at before the features. "Z" matches no set and is passed over as if
    // nothing had been overridden.
    const Case cases[] = {
        {"nothing on", "", {{"B", false}, {"C", false}}, "Control",
         "No funnels are turned on with Remote Config. Using control funnel"},
        {"one on", "", {{"B", false}, {"C", true}}, "C", "Funnel set with remote config. Funnel id: C"},
        {"set order wins over feature order", "", {{"C", true}, {"B", true}}, "B",
         "Funnel set with remote config. Funnel id: B"},
        {"override", "C", {{"B", true}}, "C", "Funnel overriden. Funnel id: C"},
        {"unknown override falls through", "Z", {{"B", true}}, "B", "Funnel set with remote config. Funnel id: B"},
    };
    for (const Case& c : cases) {
        testing::TestScene scene;
        StagesSet control, b, cSet;
        StageConfig s0, s1, s2;
        // Each set holds one stage of its own, so comparing the stage pointers is enough to tell
        // which set was chosen.
        control.stages = {&s0};
        b.setId = "B";
        b.stages = {&s1};
        cSet.setId = "C";
        cSet.stages = {&s2};
        PellixRemoteConfig remote;
        remote.configurableFeatures = c.features;
        SegmentsConfig segments;

        engine::LogCapture log;
        auto& installer = scene.Spawn<StagesInstaller>("Installer");
        installer.remoteConfig = &remote;
        installer.overrideRemoteConfigFunnelId = c.overrideId;
        installer.segmentsConfig = &segments;
        installer.stagesSets = {&control, &b, &cSet};
        // The bindings go into a fresh container for each case, so nothing from an earlier one can
        // be resolved.
        engine::Container container;
        installer.InstallBindings(container);

        EXPECT_EQ(container.Resolve<SegmentsConfig>(), &segments) << c.name;
        auto* list = container.Resolve<StageList>();
        ASSERT_NE(list, nullptr) << c.name;
        const StagesSet* expected = std::string(c.expectedSet) == "Control" ? &control
                                    : std::string(c.expectedSet) == "B"     ? &b
                                                                            : &cSet;
        EXPECT_EQ(list->stages, expected->stages) << c.name;
        EXPECT_TRUE(log.Contains(c.expectedLog)) << c.name;
    }
}

// Without sets there is not even a control set to fall back on. The segments config is still
// registered, and resolving the stage list gives null.
TEST(StagesInstaller, NoSetsRegistersNoStageList) {
    testing::TestScene scene;
    SegmentsConfig segments;
    auto& installer = scene.Spawn<StagesInstaller>("Installer");
    installer.segmentsConfig = &segments;
    engine::Container container;
    installer.InstallBindings(container);
    EXPECT_EQ(container.Resolve<SegmentsConfig>(), &segments);
    EXPECT_EQ(container.Resolve<StageList>(), nullptr);
}

}  // namespace
}  // namespace wirecity
