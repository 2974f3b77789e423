/*
 * Checks that the theme starts once and loops, dips in volume after a finished segment or stage,
 * and is muted by the saved switch or by an advert. A fixture builds the controller, its audio
 * source and a toggle button, and records what the audio system is asked to play. The tests then
 * raise events or click the toggle and read the source's volume and mute. Muting never restarts
 * the theme, which is why several tests also look at the number of plays.
 */
#include "game/presentation/music_controller.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/cables/cable_tip_view.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_controller.h"
#include "game/flow/stages_controller.h"
#include "game/ui/audio_buttons.h"
#include "game/platform/local_publisher_sdk.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_scene.h"

namespace wirecity {
namespace {

using testing::TestScene;

using testing::kFrame;

// The music controller as the main scene has it, with the game's config and a toggle button.
struct Music {
    // A test that needs an advert of real length passes its own sdk, which is registered before
    // the controller is made. A negative saved value leaves the switch out of the store.
    explicit Music(int saved = -1, PublisherSdk* sdk = nullptr) : scene(testing::ContentFolder(), kFrame) {
        if (sdk) scene.appContainer().Register<PublisherSdk>(*sdk);
        if (saved >= 0) scene.store().SetInt("MusicEnabled", saved);
        scene.appContainer().Register(scene.resources().Load<MusicConfig>("configs/music"));
        // Set before the controller exists, so the theme's first start is recorded as well. A
        // volume of 0 is noted as muted, which tells a theme that starts silent from one that is
        // silenced after it began.
        scene.audio().onPlay = [this](const engine::AudioClip& clip, engine::AudioBus, float volume, bool loop) {
            plays.push_back(clip.resourcePath() + (loop ? " looped" : "") + (volume == 0.0f ? " muted" : ""));
        };
        engine::Node& node = scene.scene().CreateNode("MusicController");
        source = &node.AddComponent<engine::AudioSource>([](engine::AudioSource& s) { s.bus = engine::AudioBus::Music; });
        controller = &node.AddComponent<MusicController>();
        engine::Node& button = scene.scene().CreateNode("MusicToggle");
        buttonImage = &button.AddComponent<engine::Image>();
        toggle = &button.AddComponent<engine::Button>();
        // The icon has its own image below the button, so a test can tell the switch's picture
        // from the button's own, which stays empty.
        icon = &scene.scene().CreateNode("Icon", &button).AddComponent<engine::Image>();
        button.AddComponent<MusicEnabledToggle>([this](MusicEnabledToggle& t) {
            t.pictures.iconImage = icon;
            t.pictures.iconActiveSprite = "on.png";
            t.pictures.iconInactiveSprite = "off.png";
        });
        scene.Step();
    }

    TestScene scene;
    std::vector<std::string> plays;
    engine::AudioSource* source = nullptr;
    MusicController* controller = nullptr;
    engine::Image* buttonImage = nullptr;
    engine::Button* toggle = nullptr;
    engine::Image* icon = nullptr;
};

TEST(MusicController, LoopsTheThemeFromTheStartAndShowsTheSwitchOn) {
    Music m;
    EXPECT_EQ(m.plays, std::vector<std::string>{"audio/theme looped"});
    EXPECT_TRUE(m.source->isPlaying());
    EXPECT_FALSE(m.source->mute);
    EXPECT_EQ(m.icon->sprite, "on.png");
    EXPECT_TRUE(m.buttonImage->sprite.empty()) << "no button pictures are authored";
}

TEST(MusicController, ASavedValueOtherThanOneStartsTheThemeMuted) {
    const struct {
        int saved;
        bool on;
    } cases[] = {{-1, true}, {1, true}, {0, false}, {2, false}};  // -1: nothing saved
    for (const auto& c : cases) {
        Music m(c.saved);
        EXPECT_EQ(m.source->mute, !c.on) << c.saved;
        EXPECT_EQ(m.plays, std::vector<std::string>{c.on ? "audio/theme looped" : "audio/theme looped muted"})
            << "switched off, not a sample is heard";
        EXPECT_TRUE(m.source->isPlaying()) << "a muted theme runs on silently";
        EXPECT_EQ(m.icon->sprite, c.on ? "on.png" : "off.png") << c.saved;
    }
}

TEST(MusicController, DipsAfterAFinishedSegmentAndComesBackWhenTheDipRunsOut) {
    Music m;
    SegmentsController::SegmentFinished.Raise(nullptr, 0);
    // 4 a second: 0.8 down takes 12.8 frames of 1/64 s.
    m.scene.Step(12);
    EXPECT_NEAR(m.source->volume, 0.25f, 1e-4f);
    m.scene.Step(1);
    EXPECT_FLOAT_EQ(m.source->volume, 0.2f) << "never below fadeAmount";
    // 12 + 1 + 114 frames make 127, one short of the two seconds.
    m.scene.Step(64 * 2 - 14);
    EXPECT_FLOAT_EQ(m.source->volume, 0.2f) << "held for the dip's two seconds";
    // One frame to run the dip out, then 13 to climb the 0.8 back at the same speed.
    m.scene.Step(1 + 13);
    EXPECT_FLOAT_EQ(m.source->volume, 1.0f);
}

TEST(MusicController, AFinishedStageAfterAFinishedSegmentDipsFourAndAHalfSecondsFromTheStage) {
    Music m;
    SegmentsController::SegmentFinished.Raise(nullptr, 0);
    // The stage is won one second into the segment's dip, which alone would have ended a second
    // later.
    m.scene.Step(64);
    StagesController::StageFinished.Raise(0, true);
    // 287 frames, one short of the 288 that make 4.5 s. The longer dip has replaced the shorter
    // one and is counted from the stage, not added to what was left.
    m.scene.Step(64 * 4 + 31);  // 4.48 s after the stage, well past the segment's own end
    EXPECT_FLOAT_EQ(m.source->volume, 0.2f);
    m.scene.Step(1 + 13);
    EXPECT_FLOAT_EQ(m.source->volume, 1.0f);
}

TEST(MusicController, TogglingTwiceSavesOnAgainAndUnmutesTheRunningTheme) {
    Music m;
    const auto voices = m.source->voices();
    m.toggle->Click();
    EXPECT_EQ(m.scene.store().GetInt("MusicEnabled", -1), 0);
    EXPECT_TRUE(m.source->mute);
    EXPECT_EQ(m.icon->sprite, "off.png");
    m.scene.Step(30);
    m.toggle->Click();
    EXPECT_EQ(m.scene.store().GetInt("MusicEnabled", -1), 1);
    EXPECT_FALSE(m.source->mute);
    EXPECT_EQ(m.icon->sprite, "on.png");
    EXPECT_EQ(m.plays.size(), 1u) << "the theme goes on where it was, not from its start";
    EXPECT_TRUE(m.source->isPlaying());
}

// Two reasons can mute the source, the switch and the advert, and it may sound only when neither
// holds. With the switch off it is therefore muted before, during and after the advert.
TEST(MusicController, AnAdvertMutesTheMusicOnlyWhileTheSwitchIsOn) {
    for (const bool on : {true, false}) {
        Music m(on ? 1 : 0);
        m.scene.sdk().PauseGameAudioRequested.Raise(true);
        EXPECT_TRUE(m.source->mute) << on;
        m.scene.sdk().PauseGameAudioRequested.Raise(false);
        EXPECT_EQ(m.source->mute, !on) << "an advert's end never unmutes switched-off music";
    }
}

TEST(MusicController, TheDesktopsHouseAdvertMutesTheMusicForItsLength) {
    testing::TempFolder profile;
    LocalPublisherSettings settings;
    settings.interstitialReady = true;
    settings.interstitialSeconds = 3.0f;
    // Made before the fixture, so it outlives the scene that uses it. The temporary folder takes
    // the place of a player's profile.
    LocalPublisherSdk sdk(settings, profile.path);
    Music m(1, &sdk);
    sdk.ShowInterstitial("Inter_StageFinished", {});
    EXPECT_TRUE(m.source->mute);
    // 191 of the 192 frames that make up three seconds. The sdk alone is ticked and the scene
    // stands still, so the unmuting has to come from the sdk's signal and not from a frame of the
    // controller.
    for (int i = 0; i < 64 * 3 - 1; ++i) sdk.Tick(kFrame);
    EXPECT_TRUE(m.source->mute);
    sdk.Tick(kFrame);
    EXPECT_FALSE(m.source->mute);
    EXPECT_EQ(m.plays.size(), 1u);
}

}  // namespace
}  // namespace wirecity
