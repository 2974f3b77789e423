// What the player sees of the city: the progress slots and their stars, the city's number, the
// completion windows and their claim buttons, the city camera and its tilt, the fireworks.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/render/particle_system.h"
#include "engine/scene/node.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/label.h"
#include "game/cities/city_particles.h"
#include "game/cities/city_view_camera.h"
#include "game/cities/parcel_neon_spot.h"
#include "game/ui/city_finished_window.h"
#include "game/ui/city_index_label.h"
#include "game/ui/main_menu_window.h"
#include "game/ui/parcel_finished_window.h"
#include "game/ui/parcel_progress_widget.h"
#include "game/ui/translation_controller.h"
#include "game/ui/window.h"
#include "tests/game/cities/city_test_support.h"
#include "tests/support/trace_capture.h"

namespace wirecity {
namespace {

using testing::CityFixture;

struct Slot {
    ParcelProgressWidget* widget;
    engine::Image* bar;
    engine::Node* unlit;
    engine::Node* lit;
    engine::Node* connector;
};

// The children are created first because the widget's fields are filled from them in the
// initializer passed to AddComponent. That lambda captures the local s by reference, so it must
// run during the call and not be kept.
Slot MakeSlot(testing::TestScene& scene, int index) {
    engine::Node& root = scene.scene().CreateNode("Slot" + std::to_string(index));
    Slot s{};
    s.bar = &scene.scene().CreateNode("Fill", &root).AddComponent<engine::Image>();
    s.unlit = &scene.scene().CreateNode("StarUnlit", &root);
    s.lit = &scene.scene().CreateNode("StarLit", &root);
    s.connector = &scene.scene().CreateNode("Connector", &root);
    s.widget = &root.AddComponent<ParcelProgressWidget>([&](ParcelProgressWidget& w) {
        w.parcelIndex = index;
        w.progressBar = s.bar;
        w.starUnlit = s.unlit;
        w.starLit = s.lit;
        w.connector = s.connector;
    });
    return s;
}

TEST(ParcelProgressWidget, FillsBetweenItsBoundsLightsItsStarWhenFullAndHidesPastTheCitysParcels) {
    CityFixture f({{3, 4}});
    std::vector<Slot> slots;
    for (int i = 0; i < 3; ++i) slots.push_back(MakeSlot(f.scene, i));
    struct Case {
        int signs;
        float fill0, fill1;
    };
    // A parcel with none of its signs shows 0 and a full one 1; between them the bar runs from
    // 0.15 to 0.85 as 0.15 + 0.7 * held / size. With 4 signs the first parcel has its 3 and the
    // second 1 of 4, which gives 0.15 + 0.7 * 0.25 = 0.325; with 5 signs it has 2 of 4, which
    // gives 0.5.
    for (const Case c : {Case{0, 0.0f, 0.0f}, Case{1, 0.15f + 0.7f / 3.0f, 0.0f}, Case{4, 1.0f, 0.325f}, Case{5, 1.0f, 0.5f},
                         Case{7, 1.0f, 1.0f}}) {
        CitiesController::CityProgressChanged.Raise(c.signs, f.cities[0].get());
        EXPECT_NEAR(slots[0].bar->fillAmount, c.fill0, 1e-5f) << c.signs;
        EXPECT_NEAR(slots[1].bar->fillAmount, c.fill1, 1e-5f) << c.signs;
        EXPECT_EQ(slots[0].lit->activeSelf(), c.fill0 == 1.0f) << c.signs;
        EXPECT_EQ(slots[0].unlit->activeSelf(), c.fill0 != 1.0f) << c.signs;
        EXPECT_EQ(slots[1].lit->activeSelf(), c.fill1 == 1.0f) << c.signs;
    }
    EXPECT_TRUE(slots[0].connector->activeSelf());
    EXPECT_FALSE(slots[1].connector->activeSelf()) << "the last parcel's slot joins nothing";
    EXPECT_FALSE(slots[2].widget->node().activeSelf()) << "a slot past the city's parcels hides";
}

TEST(CityIndexLabel, ShowsTheTranslatedWordAndTheCityCountedFromOne) {
    testing::TestScene scene;
    engine::Node& node = scene.scene().CreateNode("CityNumber");
    auto& label = node.AddComponent<engine::Label>();
    node.AddComponent<CityIndexLabel>([](CityIndexLabel& l) { l.prefixTranslationCode = "CITY"; });
    for (const auto& [index, text] : std::vector<std::pair<int, std::string>>{{0, "CITY 1"}, {4, "CITY 5"}}) {
        CitiesController::CityChanged.Raise(index);
        EXPECT_EQ(label.text, text);
    }
    // The text is emptied first so that the old value cannot pass for a rebuilt one.
    // LanguageChanged carries a language and no city index, so the label has to use the 4 it got
    // last.
    label.text.clear();
    TranslationController::LanguageChanged.Raise("en-us");
    EXPECT_EQ(label.text, "CITY 5") << "a new language rebuilds the text from the remembered number";
}

// A completion window with its two buttons, as the main scene lays it out.
template <class WindowT, class ButtonT>
struct ClaimWindow {
    // The order of {false, true} fixes the meaning of the indices: buttons[0] is the plain claim
    // and buttons[1] the multiplied one that needs a video. The Window is added before WindowT, on
    // the same node.
    explicit ClaimWindow(testing::TestScene& scene) {
        engine::Node& root = scene.scene().CreateNode(std::string("Window"));
        window = &root.AddComponent<Window>();
        root.AddComponent<WindowT>();
        for (const bool multiplied : {false, true}) {
            engine::Node& b = scene.scene().CreateNode(multiplied ? "Video" : "Claim", &root);
            buttons.push_back(&b.AddComponent<engine::Button>());
            b.AddComponent<ButtonT>([&](ButtonT& c) { c.multiplied = multiplied; });
        }
    }
    Window* window = nullptr;
    std::vector<engine::Button*> buttons;
};

TEST(ParcelFinishedWindow, OpensOnACompletionStaysOpenForARefusedVideoAndClosesOnTheClaim) {
    CityFixture f({{1, 1}});
    ClaimWindow<ParcelFinishedWindow, ParcelClaimButton> parcel(f.scene);
    ClaimWindow<CityFinishedWindow, CityClaimButton> city(f.scene);
    f.scene.Step();
    testing::TraceCapture trace;
    // With one sign in each parcel, the first win completes parcel 0. The window is looked at
    // after stage 1 has been requested, and the same order of finish, then request, is used for
    // the second win below.
    f.PlayStage(0);
    StagesController::RequestStageSpawn.Raise(1, nullptr);
    EXPECT_TRUE(parcel.window->IsOpened());
    EXPECT_FALSE(city.window->IsOpened());
    f.scene.Step();
    EXPECT_FALSE(parcel.buttons[1]->interactable) << "no video is ready";
    parcel.buttons[1]->Click();
    EXPECT_TRUE(parcel.window->IsOpened());
    // The readiness of a video is a flag that the button takes over on a frame, so a step is
    // needed between changing it and looking at interactable.
    f.scene.sdk().rewardedVideoReady = true;
    f.scene.Step();
    EXPECT_TRUE(parcel.buttons[1]->interactable);
    parcel.buttons[0]->Click();
    EXPECT_FALSE(parcel.window->IsOpened());
    StagesController::StageStarted.Raise(1);
    StagesController::StageFinished.Raise(1, true);
    // The second win fills the last parcel and with it the city, so the city's window is the one
    // to open.
    StagesController::RequestStageSpawn.Raise(2, nullptr);
    EXPECT_TRUE(city.window->IsOpened());
    city.buttons[0]->Click();
    EXPECT_FALSE(city.window->IsOpened());
    const auto claims = trace.Texts("ParcelClaimButton");
    EXPECT_EQ(claims, (std::vector<std::string>{"ParcelClaimButton.ClaimCityRequested(false)"}))
        << "the video's button took no tap while no video was ready";
    EXPECT_EQ(trace.Texts("CityClaimButton"), std::vector<std::string>{"CityClaimButton.ClaimCityRequested(false)"});
}

TEST(MainMenuWindow, ClosesWhileACompletionWaitsForItsClaimAndReopensAfterIt) {
    CityFixture f({std::vector<int>{1, 1}});
    engine::Node& menu = f.scene.scene().CreateNode("MainMenu");
    auto& window = menu.AddComponent<Window>();
    menu.AddComponent<MainMenuWindow>();
    f.scene.Step();
    StagesController::RequestStageSpawn.Raise(0, nullptr);
    EXPECT_TRUE(window.IsOpened());
    StagesController::StageStarted.Raise(0);
    StagesController::StageFinished.Raise(0, true);
    StagesController::RequestStageSpawn.Raise(1, nullptr);
    EXPECT_FALSE(window.IsOpened()) << "the parcel's window has the screen";
    // This test builds no claim window, so the claim is raised directly in place of a tap on its
    // button.
    ParcelClaimButton::ClaimCityRequested.Raise(false);
    EXPECT_TRUE(window.IsOpened());
}

TEST(CityViewCamera, GlidesToTheCurrentParcelThenToTheOverviewOfACompletedCity) {
    CityFixture f({{1, 1}});
    engine::Node& eye = f.scene.scene().CreateNode("CityCamera");
    eye.SetLocalPosition(engine::Vec3(0, 50, -50));
    auto& camera = eye.AddComponent<CityViewCamera>();
    f.scene.Step();
    StagesController::RequestStageSpawn.Raise(0, nullptr);
    const engine::Vec3 target = f.generator->spawnedParcels()[0]->GetParcelWorldPosition() + f.config.parcelPositionOffset;
    EXPECT_EQ(camera.targetPosition(), target);
    const engine::Vec3 start = eye.position();
    f.scene.Step();
    const float t = CityFixture::kFrame * f.config.cameraMoveSpeed;
    // A step covers the share t of the distance still left, so the camera slows as it arrives.
    // With t = 0.05 and 60 units to go, 57 would be left after this one step.
    EXPECT_NEAR(glm::distance(eye.position(), target), (1.0f - t) * glm::distance(start, target), 1e-3f);
    f.scene.StepSeconds(5.0f);
    EXPECT_NEAR(glm::distance(eye.position(), target), 0.0f, 0.01f);
    CitiesController::CityComplete.Raise(1);
    EXPECT_EQ(camera.targetPosition(), f.config.cityOverviewPosition);
}

// The current parcel's signs stay in the part of the view the interface leaves free, and follow
// it when a screen covers another part.
TEST(CityViewCamera, KeepsTheCurrentParcelsSignSpotsInTheViewTheInterfaceLeavesFree) {
    CityFixture f({{2, 2}});
    engine::Node& root = f.scene.scene().CreateNode("Canvas");
    root.AddComponent<engine::RectTransform>();
    root.AddComponent<engine::Canvas>();
    engine::Node& panel = f.scene.scene().CreateNode("Panel", &root);
    // With sizeDelta at 0 the panel is exactly as large as its anchors say: the full width, from
    // 0.45 up to the top. That leaves the band from 0 to 0.45, measured from the bottom, for the
    // parcel.
    auto& rect = panel.AddComponent<engine::RectTransform>([](engine::RectTransform& r) {
        r.anchorMin = engine::Vec2(0.0f, 0.45f);
        r.anchorMax = engine::Vec2(1.0f, 1.0f);
        r.sizeDelta = engine::Vec2(0.0f);
    });
    panel.AddComponent<engine::Image>();
    engine::Node& eye = f.scene.scene().CreateNode("CityCamera");
    eye.SetLocalPosition(engine::Vec3(0, 40, -30));
    eye.SetLocalRotation(engine::QuatFromEulerDegrees(engine::Vec3(56, 0, 0)));
    auto& lens = eye.AddComponent<engine::Camera>([](engine::Camera& c) { c.fieldOfView = 50.0f; });
    auto& camera = eye.AddComponent<CityViewCamera>();
    // The stage is built before the controller starts, as in the game, so its start shows the
    // current parcel's buildings standing.
    StagesController::RequestStageSpawn.Raise(0, nullptr);
    f.scene.Step();
    const std::vector<ParcelNeonSpot*>& spots = f.generator->spawnedParcels()[0]->activeNeonSpots();
    ASSERT_EQ(spots.size(), 2u);
    // Five seconds let the glide settle before measuring. A point behind the eye can also project
    // to x and y between 0 and 1, so the depth is checked as well.
    auto expectSpotsWithin = [&](float bottom, float top, const char* when) {
        f.scene.StepSeconds(5.0f);
        for (ParcelNeonSpot* spot : spots) {
            const engine::Vec3 v = lens.WorldToViewportPoint(spot->node().position());
            EXPECT_GT(v.x, 0.0f) << when;
            EXPECT_LT(v.x, 1.0f) << when;
            EXPECT_GT(v.y, bottom) << when;
            EXPECT_LT(v.y, top) << when;
            EXPECT_GT(v.z, 0.0f) << when << ": in front";
        }
    };
    expectSpotsWithin(0.0f, 0.45f, "below a title that covers the top");
    const engine::Vec3 authored = f.generator->spawnedParcels()[0]->GetParcelWorldPosition() + f.config.parcelPositionOffset;
    // Shows that the camera had to move away from its authored target; without this the spot
    // checks could pass with no adjustment made.
    EXPECT_NE(camera.targetPosition(), authored) << "the authored offset puts signs behind the title";

    // The same panel is moved while the camera is running, so the camera has to pick up the new
    // free area, now the upper half, without being spawned again.
    rect.anchorMin = engine::Vec2(0.0f, 0.0f);
    rect.anchorMax = engine::Vec2(1.0f, 0.5f);
    expectSpotsWithin(0.5f, 1.0f, "above a window over the lower half");

    lens.SetAspect(16.0f / 9.0f);
    rect.anchorMin = engine::Vec2(0.0f, 0.0f);
    rect.anchorMax = engine::Vec2(0.5f, 1.0f);
    f.scene.StepSeconds(5.0f);
    for (ParcelNeonSpot* spot : spots) {
        EXPECT_GT(lens.WorldToViewportPoint(spot->node().position()).x, 0.5f) << "landscape, beside a panel on the left";
    }
}

// A badge that pokes a little into the free band beside the parcel must not push the parcel into
// the part of the band left of it: the parcel stays in the middle of the whole band.
TEST(CityViewCamera, CentresTheParcelInTheWholeFreeBandWhenABadgeTakesAMereSliverOfIt) {
    CityFixture f({{2, 2}});
    engine::Node& root = f.scene.scene().CreateNode("Canvas");
    root.AddComponent<engine::RectTransform>();
    root.AddComponent<engine::Canvas>();
    auto panel = [&](const char* name, engine::Vec2 from, engine::Vec2 to) {
        engine::Node& n = f.scene.scene().CreateNode(name, &root);
        n.AddComponent<engine::RectTransform>([&](engine::RectTransform& r) {
            r.anchorMin = from;
            r.anchorMax = to;
            r.sizeDelta = engine::Vec2(0.0f);
        });
        n.AddComponent<engine::Image>();
    };
    panel("Title", {0.0f, 0.45f}, {1.0f, 1.0f});
    // Title and buttons together leave a band across the full width from y = 0.2 to 0.45.
    panel("Buttons", {0.0f, 0.0f}, {1.0f, 0.2f});
    engine::Node& eye = f.scene.scene().CreateNode("CityCamera");
    eye.SetLocalPosition(engine::Vec3(0, 40, -30));
    eye.SetLocalRotation(engine::QuatFromEulerDegrees(engine::Vec3(56, 0, 0)));
    auto& lens = eye.AddComponent<engine::Camera>([](engine::Camera& c) { c.fieldOfView = 50.0f; });
    eye.AddComponent<CityViewCamera>();
    StagesController::RequestStageSpawn.Raise(0, nullptr);
    f.scene.Step();
    // Gives the middle between the leftmost and rightmost sign in viewport x: signs at 0.42 and
    // 0.56 give 0.49. low starts at 1 and high at 0, so the first sign in view replaces both.
    auto signsCentre = [&] {
        float low = 1.0f, high = 0.0f;
        for (ParcelNeonSpot* spot : f.generator->spawnedParcels()[0]->activeNeonSpots()) {
            const float x = lens.WorldToViewportPoint(spot->node().position()).x;
            low = std::min(low, x);
            high = std::max(high, x);
        }
        return 0.5f * (low + high);
    };
    f.scene.StepSeconds(5.0f);
    const float without = signsCentre();
    EXPECT_NEAR(without, 0.5f, 0.05f) << "in the middle of the band between the title and the buttons";
    // The badge reaches up to 0.203, only 0.003 into the band that starts at 0.2. Were the band
    // cut off at the badge's left edge, 0.62, its middle would move from 0.5 to 0.31, far more
    // than the 0.02 allowed below.
    panel("Badge", {0.62f, 0.15f}, {0.68f, 0.203f});
    f.scene.StepSeconds(5.0f);
    EXPECT_NEAR(signsCentre(), without, 0.02f) << "a badge three pixels of a thousand into the band moves nothing";
}

TEST(CityViewCameraGyroController, TiltsWithinItsLimitsOnlyWithAGyroscopeAndWhenAllowed) {
    struct Case {
        const char* what;
        std::optional<engine::Vec3> rate;
        bool allowed;
        engine::Vec3 tilt;  // degrees added to the authored rotation after one second
    };
    // The expected tilts follow from -0.2 degrees a frame per unit of rate, over 64 frames: a rate
    // of -0.1 about x adds 0.02 a frame, 1.28 in the second. A rate of -1 would add 12.8, which is
    // held at 2; about y the limit is 1.
    const Case cases[] = {
        {"no gyroscope", std::nullopt, true, {0, 0, 0}},
        {"gyroscope not wanted", engine::Vec3(1, 1, 0), false, {0, 0, 0}},
        {"slow turn", engine::Vec3(-0.1f, 0.05f, 0), true, {0.02f * 64, -0.01f * 64, 0}},
        {"fast turn, clamped", engine::Vec3(-1, 1, 0), true, {2, -1, 0}},
    };
    for (const Case& c : cases) {
        CityFixture f({std::vector<int>{1}});
        f.config.useGyroIfAvailable = c.allowed;
        engine::Node& eye = f.scene.scene().CreateNode("CityCamera");
        const engine::Vec3 authored(50, 10, 0);
        eye.SetLocalRotation(engine::QuatFromEulerDegrees(authored));
        eye.AddComponent<CityViewCameraGyroController>();
        engine::Input::InjectGyroscope(c.rate);
        f.scene.StepSeconds(1.0f);
        // The injected rate is static state of the input and not part of the fixture, so it is
        // taken back before the next case or test.
        engine::Input::InjectGyroscope(std::nullopt);
        const engine::Quat expected = engine::QuatFromEulerDegrees(authored + c.tilt);
        // A quaternion and its negative describe the same rotation, hence the absolute value. The
        // dot product is the cosine of half the angle between the two, so 1e-5 allows about half a
        // degree, less than the 1.28 degrees of the slow turn.
        EXPECT_NEAR(glm::abs(glm::dot(eye.localRotation(), expected)), 1.0f, 1e-5f) << c.what;
    }
}

TEST(CityFinishedParticleSystem, FiresTwoTimesInThreeEveryThreeSecondsAfterARandomStart) {
    CityFixture f({std::vector<int>{1}});
    // The seed makes the run repeatable, so the bounds at the end do not fail by chance.
    engine::Random::Seed(7);
    engine::Node& node = f.scene.scene().CreateNode("Fireworks");
    node.AddComponent<engine::ParticleSystem>();
    auto& fireworks = node.AddComponent<CityFinishedParticleSystem>();
    int fired = 0;
    struct Counter {
        int* count;
        void OnFired() { ++*count; }
    } counter{&fired};
    // Fired is static and outlives this test, while counter is a local; it must be unsubscribed
    // before the function ends or a later raise would call a dead object.
    CityFinishedParticleSystem::Fired.Subscribe<&Counter::OnFired>(&counter);
    f.scene.StepSeconds(10.0f);
    EXPECT_EQ(fired, 0) << "nothing before the city is complete";
    CitiesController::CityComplete.Raise(1);
    EXPECT_TRUE(fireworks.firing());
    // One frame less than three seconds, so that the first possible chance, with a random start of
    // zero, is still ahead.
    f.scene.StepSeconds(3.0f - CityFixture::kFrame);
    EXPECT_EQ(fired, 0) << "the first chance comes three seconds or more after the completion";
    f.scene.StepSeconds(300.0f);
    CityFinishedParticleSystem::Fired.Unsubscribe<&Counter::OnFired>(&counter);
    // 300 seconds at one chance every three make about 100 chances, of which two in three, about
    // 67, should fire. The bounds leave some 16 either way.
    EXPECT_GT(fired, 50);
    EXPECT_LT(fired, 82);
}

}  // namespace
}  // namespace wirecity
