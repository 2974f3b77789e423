/*
 * Checks which clip belongs to which event, which sounds are limited in how often they play, and
 * how the saved switch and adverts mute them. A fixture builds the controller with one source for
 * single sounds and a looping one on a child node, and notes the name of each clip the audio
 * system is asked to play. Button clicks and sign sparks share one limit of a tenth of a second,
 * while the other game events play at once. A muted sound is still played and noted, so the tests
 * can tell silence from a sound that was held back.
 */
#include "game/presentation/sfx_controller.h"

#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "game/cables/attachement_point.h"
#include "game/cables/cable_tip_view.h"
#include "game/colors/electro_color_target.h"
#include "game/economy/skins_controller.h"
#include "game/cables/cable_tip_view.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_controller.h"
#include "game/flow/stages_controller.h"
#include "game/neons/neon_finished_particle_system.h"
#include "game/presentation/music_controller.h"
#include "game/ui/audio_buttons.h"
#include "tests/support/test_scene.h"

namespace wirecity {
namespace {

using ::testing::ElementsAre;
using testing::TestScene;

using testing::kFrame;

// The sound controller as the main scene has it: one-shots on its node, the loop on its child.
struct Sounds {
    // The saved switch and the config are in place before the controller is added, and so is the
    // recorder. A negative value leaves the switch out of the store.
    explicit Sounds(int saved = -1) : scene(testing::ContentFolder(), kFrame) {
        if (saved >= 0) scene.store().SetInt("SfxEnabled", saved);
        scene.appContainer().Register(scene.resources().Load<SFXConfig>("configs/sfx"));
        scene.audio().onPlay = [this](const engine::AudioClip& clip, engine::AudioBus, float volume, bool) {
            // Clip paths begin with "audio/", whose six characters are cut off, so
            // audio/tap_positive is noted as tap_positive.
            plays.push_back(clip.resourcePath().substr(6) + (volume == 0.0f ? " muted" : ""));
        };
        engine::Node& node = scene.scene().CreateNode("SFXController");
        source = &node.AddComponent<engine::AudioSource>();
        // The controller finds the looping source below its own node, so the child has to be there
        // before the controller is added.
        looped = &scene.scene().CreateNode("LoopedSource", &node).AddComponent<engine::AudioSource>(
            [](engine::AudioSource& s) { s.loop = true; });
        controller = &node.AddComponent<SFXController>();
        toggle = &Button("SoundToggle");
        toggle->node().AddComponent<SFXEnabledToggle>();
        scene.Step();
    }
    // Without a kind the button gets no click sound, which keeps the toggle out of the recorded
    // plays. An empty callback does add the sound component and leaves its defaults, which give
    // tap_positive.
    engine::Button& Button(const std::string& name, std::function<void(SFXButton&)> kind = {}) {
        engine::Node& node = scene.scene().CreateNode(name);
        auto& button = node.AddComponent<engine::Button>();
        if (kind) node.AddComponent<SFXButton>(kind);
        return button;
    }

    TestScene scene;
    std::vector<std::string> plays;  // clip names, "muted" when no one hears them
    engine::AudioSource* source = nullptr;
    engine::AudioSource* looped = nullptr;
    SFXController* controller = nullptr;
    engine::Button* toggle = nullptr;
};

TEST(SFXController, ButtonClicksCloserThanATenthOfASecondSoundOnce) {
    const struct {
        int frames;  // between the two clicks, of 1/64 s
        size_t sounds;
    } cases[] = {{3, 1}, {6, 1}, {7, 2}, {10, 2}};  // 0.047, 0.094, 0.109 and 0.156 s
    for (const auto& c : cases) {
        Sounds s;
        engine::Button& button = s.Button("Play", [](SFXButton&) {});
        button.Click();
        s.scene.Step(c.frames);
        button.Click();
        // As many copies of the one name as there should be sounds, so both the count and the clip
        // are compared.
        EXPECT_EQ(s.plays, std::vector<std::string>(c.sounds, "tap_positive")) << c.frames;
    }
}

TEST(SFXController, EachKindOfButtonHasItsClickAndTheFirstKindSetWins) {
    // More than one kind can be set at a time, and positive goes before negative and negative
    // before purchase. With none set the button is silent.
    const struct {
        bool positive, negative, purchase;
        std::vector<std::string> plays;
    } cases[] = {
        {true, true, true, {"tap_positive"}},
        {false, true, true, {"tap_negative"}},
        {false, false, true, {"tap_purchase"}},
        {false, false, false, {}},
    };
    for (const auto& c : cases) {
        Sounds s;
        s.Button("Button", [&](SFXButton& b) {
             b.isPositive = c.positive;
             b.isNegative = c.negative;
             b.isPurchase = c.purchase;
         }).Click();
        EXPECT_EQ(s.plays, c.plays);
    }
}

TEST(SFXController, EveryEventOfInterestPlaysItsClipAtOnceEvenRightAfterAClick) {
    // The events are raised with null objects where they carry one: the sound follows from the
    // event, and for a finished stage from whether it was won.
    const struct {
        std::function<void()> raise;
        const char* clip;
    } cases[] = {
        {[] { CableTipView::Attached.Raise(nullptr); }, "cable_connected"},
        {[] { AttachementPoint::Detached.Raise(nullptr); }, "cable_disconnected"},
        {[] { ElectroColorTarget::PowerBoxTurnedOn.Raise(nullptr); }, "power_box_turned_on"},
        {[] { ElectroColorTarget::PowerBoxTurnedOff.Raise(nullptr); }, "power_box_turned_off"},
        {[] { SegmentsController::SegmentFinished.Raise(nullptr, 0); }, "segment_finished"},
        {[] { StagesController::StageFinished.Raise(3, true); }, "stage_success"},
        {[] { StagesController::StageFinished.Raise(3, false); }, "stage_failure"},
        {[] { SkinsController::SkinUnlocked.Raise(2, nullptr); }, "skin_unlocked"},
        {[] { SkinsController::SkinChanged.Raise(2, nullptr); }, "skin_selected"},
    };
    for (const auto& c : cases) {
        Sounds s;
        s.Button("Play", [](SFXButton&) {}).Click();
        s.scene.Step(1);  // 0.016 s later, inside the click's limit
        // Raised twice with no time between, so a limit on these sounds would show as a missing
        // second clip.
        c.raise();
        c.raise();
        EXPECT_THAT(s.plays, ElementsAre("tap_positive", c.clip, c.clip)) << c.clip;
    }
}

TEST(SFXController, SignSparksShareTheButtonsLimitSoABurstRightAfterAClickIsDropped) {
    // In the third case the first burst comes 0.047 s after the click and is dropped. The second
    // comes 10 frames, or 0.156 s, after the click and is heard. In the last case both gaps are
    // 0.109 s, so nothing is lost.
    const struct {
        int clickFrames;  // frames of 1/64 s from a click to the sparks; -1: no click
        int gapFrames;    // from the first burst to the second
        std::vector<std::string> plays;
    } cases[] = {
        {-1, 3, {"neon_particles"}},                       // 0.047 s apart: one sound
        {-1, 7, {"neon_particles", "neon_particles"}},     // 0.109 s apart: two
        {3, 7, {"tap_positive", "neon_particles"}},        // the first burst falls in the click's limit
        {7, 7, {"tap_positive", "neon_particles", "neon_particles"}},
    };
    for (const auto& c : cases) {
        Sounds s;
        // Without a click the first burst has to sound right away: a fresh controller starts with
        // no limit running.
        if (c.clickFrames >= 0) {
            s.Button("Play", [](SFXButton&) {}).Click();
            s.scene.Step(c.clickFrames);
        }
        NeonFinishedParticleSystem::Fired.Raise();
        s.scene.Step(c.gapFrames);
        NeonFinishedParticleSystem::Fired.Raise();
        EXPECT_EQ(s.plays, c.plays) << c.clickFrames << " " << c.gapFrames;
    }
}

TEST(SFXController, TheCuttingSoundLoopsOnTheChildSourceUntilStopped) {
    Sounds s;
    // The config is loaded again just to name the clip the controller should loop.
    s.controller->PlayLoopedSoundEffect(s.scene.resources().Load<SFXConfig>("configs/sfx").cableDamaged);
    EXPECT_THAT(s.plays, ElementsAre("cable_damaged"));
    // The loop must still be going after three seconds. It runs on the child while the
    // controller's own source stays idle, free for single sounds.
    s.scene.StepSeconds(3.0f);
    EXPECT_TRUE(s.looped->isPlaying());
    EXPECT_FALSE(s.source->isPlaying());
    s.controller->StopLoopedSoundEffect();
    EXPECT_FALSE(s.looped->isPlaying());
}

TEST(SFXController, SwitchedOffSoundStaysMutedThroughAnAdvertAndStillKeepsItsLimit) {
    Sounds s;
    s.toggle->Click();
    EXPECT_EQ(s.scene.store().GetInt("SfxEnabled", -1), 0);
    EXPECT_TRUE(s.source->mute);
    EXPECT_TRUE(s.looped->mute);
    // An advert that comes and goes must not undo the switch: its end lifts its own muting and
    // leaves the player's choice.
    s.scene.sdk().PauseGameAudioRequested.Raise(true);
    s.scene.sdk().PauseGameAudioRequested.Raise(false);
    EXPECT_TRUE(s.source->mute);
    EXPECT_TRUE(s.looped->mute);
    engine::Button& button = s.Button("Play", [](SFXButton&) {});
    button.Click();
    // Three frames are 0.047 s, inside the limit. The first click counts towards it although
    // nobody heard it, so a single muted entry is expected.
    s.scene.Step(3);
    button.Click();
    EXPECT_THAT(s.plays, ElementsAre("tap_positive muted"));
}

TEST(SFXController, AnAdvertMutesSwitchedOnSoundUntilItEnds) {
    Sounds s;
    s.scene.sdk().PauseGameAudioRequested.Raise(true);
    EXPECT_TRUE(s.source->mute);
    EXPECT_TRUE(s.looped->mute);
    // Played silently during the advert and not repeated afterwards, so the list has one muted
    // entry and, from the second attach, one audible.
    CableTipView::Attached.Raise(nullptr);
    s.scene.sdk().PauseGameAudioRequested.Raise(false);
    EXPECT_FALSE(s.source->mute);
    EXPECT_FALSE(s.looped->mute);
    CableTipView::Attached.Raise(nullptr);
    EXPECT_THAT(s.plays, ElementsAre("cable_connected muted", "cable_connected"));
}

TEST(SFXController, TheSavedSwitchIsReadAtStartAndAnswersTheToggle) {
    const struct {
        int saved;
        bool on;
    } cases[] = {{-1, true}, {1, true}, {0, false}, {7, false}};  // -1: nothing saved
    for (const auto& c : cases) {
        std::vector<bool> answers;
        struct Listener {
            std::vector<bool>* answers;
            void On(bool on) { answers->push_back(on); }
        } listener{&answers};
        // Subscribed before the fixture is built, because the controller announces the switch's
        // state as it starts. That is the first of the two answers expected, and the click gives
        // the second.
        SFXController::SoundEffectsEnabled.Subscribe<&Listener::On>(&listener);
        {
            // A saved 7 counts as off just like 0, so the click stores 1 in both cases.
            Sounds s(c.saved);
            EXPECT_EQ(s.source->mute, !c.on) << c.saved;
            s.toggle->Click();
            EXPECT_EQ(s.scene.store().GetInt("SfxEnabled", -1), c.on ? 0 : 1);
            // Before the scene ends, which checks that nothing is left subscribed.
            SFXController::SoundEffectsEnabled.Unsubscribe<&Listener::On>(&listener);
        }
        EXPECT_EQ(answers, (std::vector<bool>{c.on, !c.on})) << c.saved;
    }
}

}  // namespace
}  // namespace wirecity

namespace wirecity {
namespace {

// Covers two kinds of absence in one scene: controllers that find no config at all, and one whose
// config names no clips. The first kind logs one line per controller, the second none, and neither
// may play a sound or stop the game.
TEST(SFXController, WithoutAConfigOrWithClipsLeftOutTheGamePlaysOnInSilenceSayingSoOnce) {
    engine::LogCapture log;
    TestScene scene(testing::ContentFolder(), kFrame);
    int plays = 0;
    scene.audio().onPlay = [&](const engine::AudioClip&, engine::AudioBus, float, bool) { ++plays; };
    {
        engine::Node& node = scene.scene().CreateNode("NoConfig");
        node.AddComponent<engine::AudioSource>();
        node.AddComponent<SFXController>();
        node.AddComponent<MusicController>();
    }
    SFXConfig sparse;  // every clip left out
    // Registered after the first controllers were added, so those have already looked for a config
    // in vain. The music config stays missing throughout.
    scene.scene().container().Register(sparse);
    engine::Node& node = scene.scene().CreateNode("Sparse");
    node.AddComponent<engine::AudioSource>();
    // Asked for a loop with no clip, the controller has to do nothing rather than fail.
    node.AddComponent<SFXController>().PlayLoopedSoundEffect(sparse.cableDamaged);
    scene.Step();
    StagesController::StageFinished.Raise(0, true);
    CableTipView::Attached.Raise(nullptr);
    SFXButton::RequestPositiveSoundEffect.Raise();
    // A second more, so that a sound delayed by some frames would be counted too.
    scene.StepSeconds(1.0f);
    EXPECT_EQ(plays, 0);
    int lines = 0;
    // The comparison adds 1 for a line that contains the phrase and 0 otherwise. It matches the
    // end of both controllers' names, so sound and music are counted together.
    for (const std::string& line : log.lines) lines += line.find("Controller: no ") != std::string::npos;
    EXPECT_EQ(lines, 2) << "one line each for the missing sound and music configs";
}

}  // namespace
}  // namespace wirecity
