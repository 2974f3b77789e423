/*
 * Checks the sounds from recipe to samples. The Synthesiser tests build recipes in code and
 * measure the rendered samples by length, peak and zero crossings, while the AudioClip tests load
 * JSON recipes through Resources, either the game's own or faulty ones written to a temporary
 * folder. Sample positions are computed as seconds times kRate, so the tests do not depend on a
 * particular sample rate. Expected failures arrive as LoadError with the file and a pointer to the
 * faulty value.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/data/load_error.h"
#include "engine/scene/resources.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_scene.h"

namespace wirecity::testing {
namespace {

using engine::AudioClip;
using engine::Synthesiser;

// Kept as a float so that times in seconds can be multiplied by it directly.
constexpr float kRate = static_cast<float>(Synthesiser::kSampleRate);

// The largest distance from zero on either side; an empty list gives 0, the same as silence.
float Peak(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    return peak;
}

// Every clip the game's sound and music play, by resource path.
const char* const kGameClips[] = {
    "audio/tap_positive",     "audio/tap_negative",       "audio/tap_purchase",  "audio/stage_success",
    "audio/stage_failure",    "audio/segment_finished",   "audio/cable_connected", "audio/cable_disconnected",
    "audio/cable_damaged",    "audio/power_box_turned_on", "audio/power_box_turned_off", "audio/neon_particles",
    "audio/skin_unlocked",    "audio/skin_selected",      "audio/theme",
};

// Goes through the whole list of game clips and holds looping and one-shot clips to different
// rules.
TEST(AudioClip, EveryGameClipRendersTheSameOnEveryLoadAtItsPeakWithoutClipping) {
    engine::Resources first(ContentFolder());
    engine::Resources second(ContentFolder());
    for (const char* path : kGameClips) {
        SCOPED_TRACE(path);
        const AudioClip& clip = first.Load<AudioClip>(path);
        const std::vector<float>& samples = clip.samples();
        // The two loaders share no loaded clip, so the clip is rendered twice, and the samples
        // must be equal to the bit. Any randomness in a recipe therefore has to repeat itself.
        EXPECT_EQ(samples, second.Load<AudioClip>(path).samples());
        EXPECT_NEAR(Peak(samples), clip.recipe.peak, 1e-5f);
        EXPECT_LE(Peak(samples), 1.0f);
        if (clip.recipe.seamless) {
            // A loop must have exactly its authored length, rounded to whole samples, or it would
            // drift against the beat.
            EXPECT_EQ(samples.size(), static_cast<size_t>(std::lround(clip.recipe.length * kRate)));
            // The end runs on into the start: no step where the loop joins.
            EXPECT_LT(std::abs(samples.back() - samples.front()), 0.05f);
        } else {
            EXPECT_GT(clip.lengthSeconds(), 0.05f);
            EXPECT_LT(clip.lengthSeconds(), 4.0f);
            // A one-shot clip starts and ends at exactly zero, which avoids a click at either end.
            EXPECT_EQ(samples.front(), 0.0f);
            EXPECT_EQ(samples.back(), 0.0f);
        }
    }
}

TEST(AudioClip, ThemeIsALoopOfEightBarsAndTheLaserSoundLoopsEverySecond) {
    engine::Resources resources(ContentFolder());
    // Eight bars in 19.2 s make 2.4 s a bar.
    EXPECT_FLOAT_EQ(resources.Load<AudioClip>("audio/theme").lengthSeconds(), 19.2f);
    EXPECT_FLOAT_EQ(resources.Load<AudioClip>("audio/cable_damaged").lengthSeconds(), 1.0f);
}

TEST(Synthesiser, ParsesPitchNames) {
    // The numbers are MIDI notes, 12 * (octave + 1) plus the steps above C: A4 is 12 * 5 + 9 = 69.
    // The octave belongs to the letter before the sign is applied, so Cb4 is 60 - 1 = 59, the same
    // key as B3.
    const std::pair<const char*, int> valid[] = {
        {"A4", 69}, {"C4", 60}, {"C#5", 73}, {"Db5", 73}, {"B3", 59}, {"Cb4", 59}, {"C0", 12}, {"G9", 127},
    };
    for (auto [name, midi] : valid) EXPECT_EQ(Synthesiser::ParsePitch(name), midi) << name;
    // Names are matched strictly: a missing octave, a small letter, an octave outside 0 to 9 or a
    // trailing space is refused.
    for (const char* name : {"", "C", "H4", "c4", "C#", "C10", "C-1", "Cx4", "A4 "}) {
        EXPECT_FALSE(Synthesiser::ParsePitch(name)) << name;
    }
    EXPECT_FLOAT_EQ(Synthesiser::Frequency(69), 440.0f);
    // Nine semitones below A4: 440 * 2^(-9/12) is about 261.63.
    EXPECT_NEAR(Synthesiser::Frequency(60), 261.63f, 0.01f);
}

// Builds a recipe of one voice with one note from time 0. A short attack, no decay and full
// sustain keep the level steady while the note is held, so length and pitch can be measured.
engine::SynthRecipe OneNote(engine::Waveform wave, const char* pitch, float held, float release) {
    engine::SynthRecipe recipe;
    engine::SynthVoice voice;
    voice.wave = wave;
    voice.attack = 0.01f;
    voice.decay = 0.0f;
    voice.sustain = 1.0f;
    voice.release = release;
    voice.notes.push_back({pitch, 0.0f, held, 1.0f});
    recipe.voices.push_back(voice);
    return recipe;
}

TEST(Synthesiser, ASineNoteLastsItsHeldTimeAndReleaseAtItsPitch) {
    const auto recipe = OneNote(engine::Waveform::Sine, "A4", 1.0f, 0.1f);
    // Check gives a result only when it finds a fault, so false means the recipe can be rendered.
    ASSERT_FALSE(Synthesiser::Check(recipe));
    const std::vector<float> samples = Synthesiser::Render(recipe);
    // The release ends where it falls below hearing, a few milliseconds before its full 0.1 s.
    EXPECT_LE(samples.size(), static_cast<size_t>(std::ceil(1.1f * kRate)));
    EXPECT_GT(samples.size(), static_cast<size_t>(1.09f * kRate));
    int rises = 0;  // upward zero crossings over the steady second
    // Starts after the 0.01 s attack and stops before the release at 1 s, leaving 0.9 s of steady
    // tone with about 396 rises.
    for (size_t i = static_cast<size_t>(0.05f * kRate); i < static_cast<size_t>(0.95f * kRate); ++i) {
        if (samples[i] < 0.0f && samples[i + 1] >= 0.0f) ++rises;
    }
    // Two hertz over 0.9 s allow for a crossing lost at either edge.
    EXPECT_NEAR(rises / 0.9f, 440.0f, 2.0f);
}

TEST(Synthesiser, AuthoredLengthCutsOrPadsAndASeamlessClipWrapsItsTail) {
    auto recipe = OneNote(engine::Waveform::Triangle, "C4", 0.5f, 0.2f);
    // The note sounds for 0.5 + 0.2 = 0.7 s, so a length of 1 s has to be filled up with silence;
    // the check starts at 0.75 s.
    recipe.length = 1.0f;
    std::vector<float> padded = Synthesiser::Render(recipe);
    ASSERT_EQ(padded.size(), static_cast<size_t>(kRate));
    EXPECT_EQ(Peak({padded.begin() + static_cast<long>(0.75f * kRate), padded.end()}), 0.0f);

    // Now the length falls inside the release, and the remaining tenth of a second has to go back
    // to the start.
    recipe.length = 0.6f;
    recipe.seamless = true;
    const std::vector<float> looped = Synthesiser::Render(recipe);
    ASSERT_EQ(looped.size(), static_cast<size_t>(std::lround(0.6f * kRate)));
    // The release past 0.6 s sounds again at the start, over the attack.
    const std::vector<float> plain = Synthesiser::Render(OneNote(engine::Waveform::Triangle, "C4", 0.5f, 0.2f));
    // In the first 40 samples the attack has hardly begun and the plain note is faint, so a much
    // higher peak there can only come from the wrapped tail.
    EXPECT_GT(Peak({looped.begin(), looped.begin() + 40}), 4.0f * Peak({plain.begin(), plain.begin() + 40}));
}

// At 0.25 s a step, C4 starts at 0, "-" holds it until 0.5, "." is silent until 0.75 and the chord
// fills the rest.
TEST(Synthesiser, StepsPlayPitchesChordsHoldsAndRests) {
    engine::SynthRecipe recipe;
    engine::SynthVoice voice;
    voice.attack = 0.002f;
    voice.decay = 0.0f;
    voice.sustain = 1.0f;
    voice.release = 0.005f;
    voice.stepLength = 0.25f;
    // A gate of 1 holds a note for its full step, so the hold joins on without a gap.
    voice.stepGate = 1.0f;
    voice.steps = {"C4", "-", ".", "C4+E4+G4"};
    recipe.voices.push_back(voice);
    ASSERT_FALSE(Synthesiser::Check(recipe));
    const std::vector<float> samples = Synthesiser::Render(recipe);
    // The times are in seconds and must lie within the clip, as the range is not checked. The
    // spans used below keep clear of the step edges, where attack and release change the level.
    auto peakBetween = [&](float from, float to) {
        return Peak({samples.begin() + static_cast<long>(from * kRate), samples.begin() + static_cast<long>(to * kRate)});
    };
    EXPECT_GT(peakBetween(0.3f, 0.45f), 0.1f);   // the held C
    EXPECT_EQ(peakBetween(0.52f, 0.74f), 0.0f);  // the rest
    EXPECT_GT(peakBetween(0.8f, 0.95f), peakBetween(0.3f, 0.45f));  // three notes at once
}

// A faulty recipe and the JSON pointer its error has to carry.
struct BadRecipe {
    const char* json;
    const char* pointer;
};

TEST(AudioClip, BadRecipesStopTheLoadNamingFileAndPointer) {
    // The pointer names the closest value to blame. A hold after a rest has nothing to hold and is
    // reported at its own step, while a seamless clip without a length is reported at "/length"
    // although the key is absent.
    const BadRecipe cases[] = {
        {R"({"type":"AudioClip","voices":[{"notes":[{"pitch":"H2"}]}]})", "/voices/0/notes/0/pitch"},
        {R"({"type":"AudioClip","voices":[{"steps":["C4","X4"]}]})", "/voices/0/steps/1"},
        {R"({"type":"AudioClip","voices":[{"steps":[".","-"]}]})", "/voices/0/steps/1"},
        {R"({"type":"AudioClip","voices":[{"steps":["C4"],"stepLength":0}]})", "/voices/0/stepLength"},
        {R"({"type":"AudioClip","voices":[{"wave":"Organ","steps":["C4"]}]})", "/voices/0/wave"},
        {R"({"type":"AudioClip","voices":[{"notes":[{"pitch":"C4","length":-1}]}]})", "/voices/0/notes/0/length"},
        {R"({"type":"AudioClip","voices":[{}]})", "/voices/0"},
        {R"({"type":"AudioClip","voices":[]})", "/voices"},
        {R"({"type":"AudioClip","peak":1.5,"voices":[{"steps":["C4"]}]})", "/peak"},
        {R"({"type":"AudioClip","seamless":true,"voices":[{"steps":["C4"]}]})", "/length"},
        {R"({"type":"AudioClip","voices":[{"notes":[{"pitch":"C4","start":90}]}]})", "/voices"},
    };
    TempFolder content;
    std::filesystem::create_directories(content.path / "audio");
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].json);
        const std::string name = std::string("audio/bad").append(std::to_string(i));
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before it is loaded.
        std::ofstream(content.path / (name + ".json")) << cases[i].json;
        engine::Resources resources(content.path);
        try {
            resources.Load<AudioClip>(name);
            ADD_FAILURE() << "loaded";
        } catch (const engine::LoadError& e) {
            EXPECT_NE(e.file.find(name + ".json"), std::string::npos) << e.file;
            EXPECT_EQ(e.pointer, cases[i].pointer) << e.what();
            // Only the presence of an explanation is checked; its wording is free to change.
            EXPECT_FALSE(e.expected.empty());
        }
    }
}

TEST(AudioClip, RecipesTooCostlyToRenderAreRefusedBeforeRendering) {
    // Repeats one voice count times, with a comma before each but the first, to make a complete
    // recipe.
    const auto voices = [](int count, const char* voice) {
        std::string list;
        for (int i = 0; i < count; ++i) list.append(i ? "," : "").append(voice);
        return R"({"type":"AudioClip","voices":[)" + list + "]}";
    };
    // The first case has many tiny voices; the second has few, but with 9 * 59 = 531 s of notes.
    // The third has only 5 * 59 = 295 s, with detune set on every voice.
    const std::string cases[] = {
        voices(33, R"({"steps":["C4"]})"),
        voices(9, R"({"notes":[{"pitch":"C4","start":0,"length":59}]})"),
        voices(5, R"({"detune":10,"notes":[{"pitch":"C4","start":0,"length":59}]})"),
    };
    TempFolder content;
    std::filesystem::create_directories(content.path / "audio");
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string name = std::string("audio/costly").append(std::to_string(i));
        std::ofstream(content.path / (name + ".json")) << cases[i];
        engine::Resources resources(content.path);
        try {
            resources.Load<AudioClip>(name);
            ADD_FAILURE() << "loaded case " << i;
        } catch (const engine::LoadError& e) {
            // The cost comes from the voices together, so the error points at the list and not at
            // a single voice.
            EXPECT_EQ(e.pointer, "/voices") << e.what();
        }
    }
}

TEST(AudioClip, WavHoldsTheSamplesAsSixteenBitMono) {
    engine::Resources resources(ContentFolder());
    const AudioClip& clip = resources.Load<AudioClip>("audio/tap_positive");
    const std::vector<unsigned char> wav = clip.ToWav();
    // A WAV header of 44 bytes, then two bytes for each sample.
    ASSERT_EQ(wav.size(), 44 + 2 * clip.samples().size());
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    // Bytes 4 to 7 between the two marks hold a size and are not compared here.
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    // Puts the low byte first, as WAV stores it; the cast restores the sign, so FF FF becomes
    // 65535 and then -1.
    auto sampleAt = [&](size_t i) { return static_cast<int16_t>(wav[44 + 2 * i] | (wav[45 + 2 * i] << 8)); };
    // Compares by distance from zero, so the loudest sample may be a negative one; it tests the
    // scaling best.
    const auto loudest = std::max_element(clip.samples().begin(), clip.samples().end(),
                                          [](float a, float b) { return std::abs(a) < std::abs(b); });
    const size_t at = static_cast<size_t>(loudest - clip.samples().begin());
    // One step of tolerance leaves open whether the conversion rounds or cuts off.
    EXPECT_NEAR(sampleAt(at), *loudest * 32767.0f, 1.0f);
}

}  // namespace
}  // namespace wirecity::testing
