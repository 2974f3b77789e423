// The house adverts of the real main scene: their close buttons stand apart from the game's own.
#include <string>

#include <gtest/gtest.h>

#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/test_scene.h"

namespace wirecity {
namespace {

using testing::TestScene;

bool Overlap(const engine::UiRect& a, const engine::UiRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

TEST(HouseAdvertScreen, EachCloseButtonSaysCloseAndCoversNoButtonOfTheGameBeneathIt) {
    TestScene scene;
    scene.scenes().LoadNow("Main");
    scene.Step();
    for (const char* advert : {"Interstitial", "Rewarded"}) {
        SCOPED_TRACE(advert);
        engine::Node& close = *scene.scene().Find(std::string("Main/Canvas/HouseAdverts/") + advert + "/Close");
        EXPECT_EQ(close.Find("Text")->GetComponent<engine::Label>()->text, "CLOSE");
        const engine::UiRect area = close.GetComponent<engine::RectTransform>()->WorldRect();
        for (engine::Component* c : scene.scene().components()) {
            if (!dynamic_cast<engine::Button*>(c)) continue;
            const std::string path = c->node().Path();
            // The debug panel is for testers and lies over everything when open.
            if (path.starts_with("Main/Canvas/HouseAdverts") || path.starts_with("Main/Canvas/Debug")) continue;
            const engine::UiRect other = c->node().GetComponent<engine::RectTransform>()->WorldRect();
            EXPECT_FALSE(Overlap(area, other)) << path;
        }
    }
}

}  // namespace
}  // namespace wirecity
