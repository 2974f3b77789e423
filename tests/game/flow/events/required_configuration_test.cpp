// A component that cannot work without a configuration asset refuses to start without it.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/data/load_error.h"
#include "game/cables/attachement_points_controller.h"
#include "game/economy/skins_controller.h"
#include "game/flow/segments_controller.h"
#include "game/input/input_controller.h"
#include "game/ui/translation_controller.h"
#include "tests/support/test_scene.h"

namespace wirecity {
namespace {

using testing::TestScene;

TEST(RequiredConfiguration, AMissingAssetIsALoadErrorNamingTheNodeTheComponentAndTheType) {
    struct Case {
        std::function<void(TestScene&)> spawn;
        const char* message;
    };
    // Spawn takes the component type as a template argument, so each row wraps its own call in a
    // lambda; that lets one loop run them all.
    const Case cases[] = {
        {[](TestScene& t) { t.Spawn<InputController>("Input"); }, "Input: /: InputController needs a InputConfig"},
        {[](TestScene& t) { t.Spawn<SegmentsController>("Segments"); },
         "Segments: /: SegmentsController needs a SegmentsConfig"},
        {[](TestScene& t) { t.Spawn<SkinsController>("Skins"); }, "Skins: /: SkinsController needs a SkinsConfig"},
        {[](TestScene& t) { t.Spawn<TranslationController>("Translation"); },
         "Translation: /: TranslationController needs a TranslationConfig"},
        {[](TestScene& t) { t.Spawn<AttachementPointsController>("Points"); },
         "Points: /: AttachementPointsController needs a AttachementPointsConfig"},
    };
    for (const Case& c : cases) {
        // A fresh scene for each row keeps what one failed start leaves behind out of the next
        // case.
        TestScene t;
        try {
            c.spawn(t);
            // Reached only when the spawn returns normally. Without it a component that started
            // anyway would pass in silence.
            ADD_FAILURE() << "started without its configuration: " << c.message;
        } catch (const engine::LoadError& e) {
            // Searching backwards from position 0 can match only at index 0, so this asks whether
            // the message starts with the expected text; more text may follow.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

}  // namespace
}  // namespace wirecity
