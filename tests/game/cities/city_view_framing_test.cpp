// The main menu after a parcel is claimed: the city camera shows the next parcel's signs and its
// buildings' tops clear of the menu's interface once its buildings have risen.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/screen.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "game/cities/cities_controller.h"
#include "game/cities/city_generator.h"
#include "game/cities/parcel_building.h"
#include "game/cities/parcel_neon_spot.h"
#include "game/cities/parcel_view.h"
#include "game/levels/autoplay.h"
#include "game/neons/neon_tubes.h"
#include "game/neons/neon_view.h"
#include "game/presentation/interface_cover.h"
#include "tests/support/test_scene.h"

namespace wirecity {
namespace {

using testing::kFrame;

// Plays the main scene on a portrait and a landscape screen until autoplay has won one stage and
// claimed one parcel, then checks where the next parcel's signs and building tops fall in the city
// camera's view. Each box is projected to a rectangle on the view, which must lie inside the view
// and overlap none of the rectangles the menu covers. ClaimCounter hears the static ParcelClaimed
// event and so ends the loop that steps the game. It is unsubscribed before the assertions, which
// may leave the test early, so the event keeps no pointer to a dead counter.
struct ClaimCounter {
    int claims = 0;
    void OnParcelClaimed(ParcelView*, bool) { ++claims; }
};

// What the player sees of a box: its corners on the view, (0, 0) at the bottom left.
ViewRect OnView(const engine::Camera& camera, const engine::Bounds& box) {
    // The rectangle starts inside out, so the first corner replaces both ends and the later ones
    // can only widen it.
    ViewRect seen{engine::Vec2(1e9f), engine::Vec2(-1e9f)};
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of the corner number choose max or min for x, y and z: corner 5, binary
        // 101, is max x, min y, max z.
        const engine::Vec3 p = camera.WorldToViewportPoint(
            {corner & 1 ? box.max.x : box.min.x, corner & 2 ? box.max.y : box.min.y, corner & 4 ? box.max.z : box.min.z});
        seen.min = glm::min(seen.min, engine::Vec2(p));
        seen.max = glm::max(seen.max, engine::Vec2(p));
    }
    return seen;
}

// The mesh is looked up by the renderer's mesh name, and a name that is not found gives default
// bounds instead of a null access. The result is in world space.
engine::Bounds WorldBounds(const engine::MeshRenderer& renderer) {
    const engine::Mesh* mesh = engine::meshes::Find(renderer.mesh);
    return mesh ? mesh->bounds().Transformed(renderer.node().localToWorld()) : engine::Bounds{};
}

// The top metre of a building as it stands unlocked: what is cut first when the camera frames it too low.
engine::Bounds TopOf(const ParcelBuilding& building) {
    engine::Bounds body;
    for (engine::MeshRenderer* r : building.unlockedView()->node().GetComponentsInChildren<engine::MeshRenderer>()) {
        // Signs hang on the building, so renderers on a neon spot or directly below one are left
        // out. Otherwise a sign that reaches above the roof would count as the building's top.
        if (r->node().GetComponent<ParcelNeonSpot>() || r->node().parent()->GetComponent<ParcelNeonSpot>()) continue;
        body.Encapsulate(WorldBounds(*r));
    }
    // Only the lower end moves; x and z keep the extent of the whole body. A body from 0 to 12
    // metres is measured from 11 to 12.
    body.min.y = body.max.y - 1.0f;
    return body;
}

TEST(CityViewFraming, AfterAClaimTheNextParcelsSignsAndBuildingTopsShowClearOfTheMenu) {
    const struct {
        int width, height;
    } screens[] = {{540, 960}, {1280, 720}};
    for (const auto& screen : screens) {
        const std::string where = std::to_string(screen.width) + "x" + std::to_string(screen.height);
        testing::TestScene t(testing::ContentFolder(), kFrame);
        engine::Scene* current = nullptr;
        // The last callback captures current by reference, so autoplay can be made before the main
        // scene is loaded and gets null until current is set below.
        Autoplay autoplay(true, std::nullopt, [](int) {}, [&] { return current; });
        engine::Camera* camera = &t.LoadMainOnScreen(screen.width, screen.height, "Main/City/CityCamera");
        current = &t.scene();
        ClaimCounter counter;
        CitiesController::ParcelClaimed.Subscribe<&ClaimCounter::OnParcelClaimed>(&counter);
        // Autoplay wins the first stage, asks for the next and claims the first parcel with a tap.
        for (int i = 0; i < 64 * 60 && counter.claims == 0; ++i) {
            // The loop gives up after 64 * 60 = 3840 frames, and the claim count below then fails
            // the test instead of letting it hang.
            autoplay.Tick(kFrame);
            t.Step();
        }
        CitiesController::ParcelClaimed.Unsubscribe<&ClaimCounter::OnParcelClaimed>(&counter);
        ASSERT_EQ(counter.claims, 1) << where;
        ASSERT_EQ(autoplay.stagesWon(), 1) << where;
        // Nobody presses start: the menu stays while the buildings rise and the camera settles.
        t.StepSeconds(6.0f);

        auto* cities = t.scene().root().GetComponentInChildren<CitiesController>();
        auto* generator = t.scene().root().GetComponentInChildren<CityGenerator>();
        ASSERT_EQ(cities->parcelsProgress(), 1) << where;
        // With one parcel claimed, index 0 is the claimed one and index 1 the parcel the menu
        // should present.
        ParcelView* next = generator->spawnedParcels().at(1);
        ASSERT_FALSE(next->activeNeonSpots().empty()) << where;

        struct Seen {
            std::string what;
            ViewRect rect;
        };
        std::vector<Seen> seen;
        for (ParcelNeonSpot* spot : next->activeNeonSpots()) {
            // One sign can be made of several tube meshes, so their world bounds are joined and
            // the sign is judged as a whole.
            engine::Bounds glass;
            for (NeonTubes* tubes : spot->spawnedNeon()->node().GetComponentsInChildren<NeonTubes>()) {
                glass.Encapsulate(tubes->mesh().bounds().Transformed(tubes->node().localToWorld()));
            }
            seen.push_back({"the sign on " + spot->node().parent()->parent()->name() + "/" + spot->node().name(),
                            OnView(*camera, glass)});
        }
        for (ParcelBuilding* building : next->buildings()) {
            seen.push_back({"the top of " + building->node().name(), OnView(*camera, TopOf(*building))});
        }
        const auto cover = InterfaceCover(*t.scene().Find("Main/Canvas")->GetComponent<engine::Canvas>());
        // Without this check an empty cover would let the overlap loop below pass with nothing
        // compared.
        ASSERT_FALSE(cover.empty()) << where << ": the menu is open";
        for (const Seen& s : seen) {
            const std::string at = where + ", " + s.what;
            EXPECT_GE(s.rect.min.x, 0.0f) << at;
            EXPECT_GE(s.rect.min.y, 0.0f) << at;
            EXPECT_LE(s.rect.max.x, 1.0f) << at;
            EXPECT_LE(s.rect.max.y, 1.0f) << at;
            for (const ViewRect& r : cover) {
                // Two rectangles are apart when one ends before the other begins on either axis.
                // Touching edges count as apart: a sign from x 0.2 to 0.4 beside a panel from 0.4
                // to 0.9 passes.
                const bool apart = s.rect.max.x <= r.min.x || s.rect.min.x >= r.max.x || s.rect.max.y <= r.min.y ||
                                   s.rect.min.y >= r.max.y;
                EXPECT_TRUE(apart) << at << " at (" << s.rect.min.x << ", " << s.rect.min.y << ")-(" << s.rect.max.x << ", "
                                   << s.rect.max.y << ") lies under the interface at (" << r.min.x << ", " << r.min.y
                                   << ")-(" << r.max.x << ", " << r.max.y << ")";
            }
        }
    }
    // The screen is reached through a static call and belongs to no scene, so it is reset here for
    // the tests that follow.
    engine::Screen::Reset();
}

}  // namespace
}  // namespace wirecity
