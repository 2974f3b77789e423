// A scene's teardown fails the test when a component leaves a static subscription behind.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "engine/scene/component.h"
#include "game/flow/events/event.h"
#include "tests/support/test_scene.h"

namespace wirecity {
namespace {

// Subscribes in Awake and, unlike every game class, forgets to unsubscribe.
class ForgetsToUnsubscribe final : public engine::Component {
public:
    static inline Event<> Ping{"ForgetsToUnsubscribe.Ping"};
    static inline ForgetsToUnsubscribe* last = nullptr;

    void Awake() override {
        last = this;
        Ping.Subscribe<&ForgetsToUnsubscribe::OnPing>(this);
    }
    // Only the entry is compared, never called, so the gone component can be taken out.
    static void TakeOutTheLast() { Ping.Unsubscribe<&ForgetsToUnsubscribe::OnPing>(last); }

private:
    void OnPing() {}
};

TEST(StaticEvents, ASubscriptionLeftBehindFailsTheTestWhenTheSceneIsTornDown) {
    EXPECT_NONFATAL_FAILURE(
        {
            testing::TestScene t;
            t.Spawn<ForgetsToUnsubscribe>("Leaky");
        },
        "ForgetsToUnsubscribe.Ping (1 handler)");
    ForgetsToUnsubscribe::TakeOutTheLast();
    EXPECT_EQ(ForgetsToUnsubscribe::Ping.handlerCount(), 0u);
}

}  // namespace
}  // namespace wirecity
