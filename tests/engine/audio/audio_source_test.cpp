/*
 * Checks sound playback from a scene's sources down to the mixer's channels, with a device and
 * without one. AudioScene pairs a test scene with its audio system: sources spawned in it play
 * clips through that system, and the tests read back playing state, voices and applied volume. One
 * set of playback checks runs both on a closed system, where frame time ends the clips, and on
 * SDL's dummy driver. The driver is chosen through an environment variable, which has to be set
 * before the device opens. Tests that need the dummy driver are skipped, not failed, where it
 * cannot open.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <optional>
#include <string>

#include "engine/app/application.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_scene.h"

namespace wirecity::testing {
namespace {

using engine::AudioBus;
using engine::AudioClip;
using engine::AudioSource;
using engine::AudioSystem;
using engine::Synthesiser;

// Sets an environment variable for one test; the old value comes back after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        // The old value is copied into a string before setenv runs, because the pointer getenv
        // returns may not survive the change. A variable that was not set leaves _old without a
        // value, and the destructor then unsets it again.
        if (const char* old = getenv(name)) _old = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (_old) setenv(_name, _old->c_str(), 1);
        else unsetenv(_name);
    }
    // A copy would restore the variable twice, the second time perhaps over a newer value.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive this object; the string literals passed
    // here do.
    const char* _name;
    std::optional<std::string> _old;
};

// A scene whose sources reach its audio system, open on SDL's dummy driver or closed.
class AudioScene {
public:
    explicit AudioScene(bool openDevice) : audio(scene.audio()) {
        if (openDevice) {
            // The driver name is needed only while the device opens; the variable is restored at
            // the end of this block.
            ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
            opened = audio.Open();
        }
    }
    AudioClip& Clip(const char* path) { return scene.resources().Load<AudioClip>(path); }
    AudioSource& Source(const char* path, bool loop = false) {
        return scene.Spawn<AudioSource>("Speaker", [&](AudioSource& s) {
            s.clip = &Clip(path);
            s.loop = loop;
        });
    }

    // Declared before audio, because members are initialised in declaration order and audio is
    // bound to scene.audio().
    TestScene scene;
    AudioSystem& audio;
    bool opened = false;
};

// What a source reports while it plays, the same with a device or without one.
void ExpectPlaybackState(AudioScene& t) {
    AudioSource& once = t.Source("audio/stage_failure");
    AudioSource& looped = t.Source("audio/cable_damaged", true);
    EXPECT_FALSE(once.isPlaying());

    once.Play();
    looped.Play();
    EXPECT_TRUE(once.isPlaying());
    EXPECT_TRUE(looped.isPlaying());
    // Only a closed system is stepped past a clip's end: the clip's length plus 0.05 s finishes
    // the single play, while three whole lengths leave the looped one playing.
    if (!t.audio.isOpen()) {
        // Silent sources time their clips by the frame time.
        t.scene.StepSeconds(once.clip->lengthSeconds() + 0.05f);
        EXPECT_FALSE(once.isPlaying());
        t.scene.StepSeconds(3.0f * looped.clip->lengthSeconds());
        EXPECT_TRUE(looped.isPlaying());
    }

    looped.SetMute(true);
    EXPECT_TRUE(looped.isPlaying()) << "a muted source still plays";
    looped.Stop();
    EXPECT_FALSE(looped.isPlaying());

    // On an open device the first play may still be running here. Stopping it first makes the
    // count of two below cover just the two one-shots, which play side by side instead of
    // replacing each other.
    once.Stop();
    once.PlayOneShot(t.Clip("audio/stage_success"));
    once.PlayOneShot(t.Clip("audio/tap_negative"));
    EXPECT_TRUE(once.isPlaying());
    EXPECT_EQ(once.voices().size(), 2u);
    once.Stop();
    EXPECT_FALSE(once.isPlaying());

    once.clip = nullptr;
    once.Play();
    EXPECT_FALSE(once.isPlaying()) << "no clip, nothing to play";

    looped.Play();
    looped.node().SetActive(false);
    EXPECT_FALSE(looped.isPlaying()) << "a source stops when its node goes inactive";
    {
        // Both ways of playing are tried on the inactive node; the source must stay stopped and
        // the log must name its node.
        engine::LogCapture log;
        looped.Play();
        looped.PlayOneShot(t.Clip("audio/tap_positive"));
        EXPECT_FALSE(looped.isPlaying());
        EXPECT_TRUE(log.Contains("AudioSource Speaker: cannot play while inactive"));
    }
    looped.node().SetActive(true);
    looped.Play();
    // The node is destroyed while its looped source plays, and one more frame runs. Nothing is
    // asserted after this; the test only has to get through it.
    t.scene.scene().Destroy(looped.node());
    t.scene.Step();
}

TEST(AudioSource, WithoutAnAudioSystemPlaysInSilenceAndKeepsItsState) {
    TestScene scene;
    // The system is taken out of the container before the source is spawned, so the source never
    // has one to find.
    scene.appContainer().Unregister<AudioSystem>();
    AudioSource& source = scene.Spawn<AudioSource>("Speaker", [&](AudioSource& s) {
        s.clip = &scene.resources().Load<AudioClip>("audio/tap_positive");
    });
    source.Play();
    source.PlayOneShot(*source.clip, 0.5f);
    source.SetVolume(0.3f);
    EXPECT_TRUE(source.isPlaying());
    // One second outlasts both the clip and the one-shot of it, so frame time alone must end them.
    scene.StepSeconds(1.0f);
    EXPECT_FALSE(source.isPlaying());
}

TEST(AudioSource, PlaysStopsLoopsAndOneShotsOnAClosedSystem) {
    AudioScene t(false);
    ExpectPlaybackState(t);
}

TEST(AudioSource, PlaysStopsLoopsAndOneShotsOnTheDummyDevice) {
    AudioScene t(true);
    // GTEST_SKIP returns from the test body, so the checks below run only with an open device.
    if (!t.opened) GTEST_SKIP() << "SDL has no dummy audio driver here";
    ExpectPlaybackState(t);
}

TEST(AudioSource, MuteAndVolumeOfSourceAndBusReachWhatPlays) {
    AudioScene t(true);
    if (!t.opened) GTEST_SKIP() << "SDL has no dummy audio driver here";
    AudioSource& music = t.Source("audio/theme", true);
    // The bus is chosen before Play. The other source keeps its default, which the bus checks
    // below show to be Sound.
    music.bus = AudioBus::Music;
    AudioSource& sound = t.Source("audio/cable_damaged", true);
    music.SetVolume(0.5f);
    music.Play();
    sound.Play();
    // Reads the volume the audio system holds for one of a source's voices. Voice 0 is the clip
    // started by Play and one-shots follow in the order started; at() throws if the voice is not
    // there.
    auto applied = [&](AudioSource& s, size_t voice = 0) { return t.audio.AppliedVolume(s.voices().at(voice)); };
    constexpr float kStep = 1.0f / 128.0f;  // the mixer's volume steps

    EXPECT_NEAR(applied(music), 0.5f, kStep);
    music.SetMute(true);
    EXPECT_EQ(applied(music), 0.0f);
    EXPECT_TRUE(music.isPlaying());
    music.SetMute(false);
    EXPECT_NEAR(applied(music), 0.5f, kStep);

    music.volume = 0.25f;  // authored field written directly: applied on the next frame
    t.scene.Step();
    EXPECT_NEAR(applied(music), 0.25f, kStep);

    // Muting one bus silences its own sources and leaves the other bus at full volume. After
    // unmuting, the music is back at its own 0.25.
    t.audio.SetMuted(AudioBus::Music, true);
    EXPECT_EQ(applied(music), 0.0f);
    EXPECT_NEAR(applied(sound), 1.0f, kStep);
    t.audio.SetMuted(AudioBus::Music, false);
    t.audio.SetVolume(AudioBus::Sound, 0.5f);
    EXPECT_NEAR(applied(music), 0.25f, kStep);
    EXPECT_NEAR(applied(sound), 0.5f, kStep);

    sound.SetVolume(0.5f);
    sound.PlayOneShot(t.Clip("audio/stage_success"), 0.5f);
    // Bus, source and one-shot volumes multiply: 0.5 * 0.5 * 0.5 = 0.125.
    EXPECT_NEAR(applied(sound, 1), 0.125f, kStep);
    sound.SetMute(true);
    EXPECT_EQ(applied(sound, 1), 0.0f);
    // The bus is muted before the source is unmuted, so the next one-shot can be silent only
    // because of its bus.
    t.audio.SetMuted(AudioBus::Sound, true);
    sound.SetMute(false);
    sound.PlayOneShot(t.Clip("audio/stage_failure"));
    // Silent is not stopped: the voice holds its channel and counts as playing.
    EXPECT_TRUE(t.audio.IsPlaying(sound.voices().at(2)));
    EXPECT_EQ(applied(sound, 2), 0.0f) << "a sound started under a muted bus starts silent";
}

TEST(AudioSystem, ClosedItAcceptsEveryCallAndPlaysNothing) {
    AudioSystem audio;
    TestScene scene;
    const AudioClip& clip = scene.resources().Load<AudioClip>("audio/tap_positive");
    // Even a looping sound yields an empty voice here, and the calls below must accept that voice.
    const AudioSystem::Voice voice = audio.Play(clip, AudioBus::Sound, 1.0f, true);
    EXPECT_FALSE(voice);
    EXPECT_FALSE(audio.IsPlaying(voice));
    audio.SetVolume(voice, 0.5f);
    audio.Stop(voice);
    audio.SetMuted(AudioBus::Music, true);
    // A volume of 2 is above the range and reads back as 1. Mute and volume are kept per bus even
    // with no device open.
    audio.SetVolume(AudioBus::Sound, 2.0f);
    EXPECT_TRUE(audio.IsMuted(AudioBus::Music));
    EXPECT_FALSE(audio.IsMuted(AudioBus::Sound));
    EXPECT_EQ(audio.Volume(AudioBus::Sound), 1.0f);
    EXPECT_EQ(audio.AppliedVolume(voice), 0.0f);
}

TEST(AudioSystem, WithoutADeviceSaysSoOnceAndStaysSilent) {
    // SDL knows no driver of this name, so opening fails on any machine, with or without sound
    // hardware.
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    engine::LogCapture log;
    AudioSystem audio;
    EXPECT_FALSE(audio.Open());
    EXPECT_FALSE(audio.isOpen());
    // An assertion that ends the test, since lines[0] is read next.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("Audio: no sound device"), std::string::npos) << log.lines[0];
}

TEST(AudioSystem, DropsASoundWhenEveryChannelIsBusyAndForgetsReusedChannels) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    AudioSystem audio;
    if (!audio.Open()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    TestScene scene;
    const AudioClip& clip = scene.resources().Load<AudioClip>("audio/cable_damaged");
    std::vector<AudioSystem::Voice> voices;
    // Looping sounds never end by themselves, so after kChannels of them no channel can come free
    // before the Stop below.
    for (int i = 0; i < AudioSystem::kChannels; ++i) voices.push_back(audio.Play(clip, AudioBus::Sound, 1.0f, true));
    for (const auto& v : voices) EXPECT_TRUE(audio.IsPlaying(v));
    EXPECT_FALSE(audio.Play(clip, AudioBus::Sound, 1.0f, true));

    audio.Stop(voices[3]);
    // Channel 3 is the only free one, so the new sound must land there. The old and new voices
    // then share a channel number, yet the old one must no longer count as playing: a voice stands
    // for one sound, not for a channel.
    const AudioSystem::Voice again = audio.Play(clip, AudioBus::Music, 0.5f, true);
    ASSERT_TRUE(again);
    EXPECT_EQ(again.channel, voices[3].channel);
    EXPECT_FALSE(audio.IsPlaying(voices[3]));
    audio.Stop(voices[3]);  // a stale voice leaves the channel's new sound alone
    EXPECT_TRUE(audio.IsPlaying(again));
    audio.Close();
    EXPECT_FALSE(audio.IsPlaying(again));
}

// A clip loaded while no device was open is rendered only when first played: its voice takes
// its channel at once, in silence, at the volume asked for, and the clip starts there once its
// samples are ready, without the frame that played it waiting for the synthesiser.
TEST(AudioSystem, AClipStillRenderingHoldsItsChannelAndStartsWhenReady) {
    TestScene scene;
    // Loaded before any device is open, so nothing has rendered it ahead of the Play below.
    const AudioClip& theme = scene.resources().Load<AudioClip>("audio/theme");
    EXPECT_FALSE(theme.rendered()) << "nothing plays it yet";
    EXPECT_FLOAT_EQ(theme.lengthSeconds(), 19.2f);
    EXPECT_FALSE(theme.rendered()) << "its length is in its recipe";

    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    AudioSystem audio;
    if (!audio.Open()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    const AudioSystem::Voice voice = audio.Play(theme, AudioBus::Music, 0.5f, true);
    ASSERT_TRUE(voice);
    EXPECT_TRUE(audio.IsWaiting(voice));
    EXPECT_NEAR(audio.AppliedVolume(voice), 0.5f, 1.0f / 128.0f);
    // Asking for the samples gives the whole rendered clip, after which the voice no longer waits.
    // Adding 0.5 before the cast rounds the sample count to the nearest whole number instead of
    // cutting it down.
    EXPECT_EQ(theme.samples().size(), size_t(19.2f * Synthesiser::kSampleRate + 0.5f));
    EXPECT_TRUE(audio.IsPlaying(voice));
    EXPECT_FALSE(audio.IsWaiting(voice)) << "started once rendered";
    EXPECT_NEAR(audio.AppliedVolume(voice), 0.5f, 1.0f / 128.0f);

    // Loaded while a device is open, a clip renders ahead on the synthesis thread, to the
    // samples it renders to anywhere.
    engine::Resources fresh(ContentFolder());
    const AudioClip& success = fresh.Load<AudioClip>("audio/stage_success");
    EXPECT_EQ(success.samples(), Synthesiser::Render(success.recipe));
    audio.Stop(voice);
    EXPECT_FALSE(audio.IsPlaying(voice));
}

TEST(AudioSource, IsAuthoredFromATemplate) {
    TempFolder content;
    std::filesystem::create_directories(content.path / "audio");
    std::filesystem::create_directories(content.path / "prefabs");
    // The scene below reads its content from the temporary folder, so the clip the template names
    // has to exist there too.
    std::filesystem::copy_file(ContentFolder() / "audio/tap_positive.json", content.path / "audio/tap_positive.json");
    // The unnamed stream is destroyed at the end of this statement, which writes the file out and
    // closes it before the scene reads it.
    std::ofstream(content.path / "prefabs/speaker.json") << R"({
        "name": "Speaker",
        "components": [{"type": "AudioSource", "fields": {
            "clip": "audio/tap_positive", "loop": true, "mute": true, "volume": 0.4, "bus": "Music"}}]
    })";
    TestScene scene(content.path);
    engine::Node& node = scene.Instantiate("prefabs/speaker");
    const AudioSource* source = node.GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    // Compares addresses: the template's text must resolve to the same clip object that Load hands
    // out for that path.
    EXPECT_EQ(source->clip, &scene.resources().Load<AudioClip>("audio/tap_positive"));
    EXPECT_TRUE(source->loop);
    EXPECT_TRUE(source->mute);
    EXPECT_FLOAT_EQ(source->volume, 0.4f);
    EXPECT_EQ(source->bus, AudioBus::Music);
}

TEST(Application, OpensTheAudioDeviceOnlyWhenNotHeadless) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    // Lets the run that is not headless start without a display.
    ScopedEnv video("SDL_VIDEODRIVER", "offscreen");
    TempFolder profile;
    // Headless goes first, so its check is made even where the second run has to skip.
    for (bool headless : {true, false}) {
        engine::Options options;
        options.headless = headless;
        options.profile = profile.path;
        options.content = ContentFolder();
        engine::Application app(options);
        AudioSystem* audio = app.container().Resolve<AudioSystem>();
        ASSERT_EQ(audio, &app.audio());
        if (headless) EXPECT_FALSE(audio->isOpen());
        else if (!audio->isOpen()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    }
}

}  // namespace
}  // namespace wirecity::testing
