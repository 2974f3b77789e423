#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/field_visitor.h"

namespace engine {

ENGINE_ENUM(Waveform, Sine, Triangle, Square, Saw, Noise)

// One note of a voice: a pitch name ("C4", "F#3", "Bb5"), when it starts and how long the key is
// held, in seconds; the release follows the held time.
struct SynthNote {
    std::string pitch = "A4";
    float start = 0.0f;
    float length = 0.1f;
    float velocity = 1.0f;

    void Reflect(FieldVisitor& v) {
        v("pitch", pitch);
        v("start", start);
        v("length", length);
        v("velocity", velocity);
    }
};

// One instrument of a recipe: an oscillator with its envelope and colour, playing notes. Notes
// come as a list, or as steps of stepLength seconds from stepStart: a pitch ("C4"), a chord
// ("C4+E4+G4"), "-" to hold the previous step, "." for a rest.
struct SynthVoice {
    Waveform wave = Waveform::Sine;
    float volume = 1.0f;
    float attack = 0.01f;
    float decay = 0.1f;
    float sustain = 0.7f;
    float release = 0.1f;
    float detune = 0.0f;        // cents between two copies of the oscillator, for width
    float glide = 0.0f;         // semitones the pitch moves over the whole note
    float vibratoDepth = 0.0f;  // semitones
    float vibratoRate = 5.0f;   // per second
    float tremoloDepth = 0.0f;  // 0..1 of the amplitude
    float tremoloRate = 0.0f;   // per second
    float fmRatio = 0.0f;       // sine modulator frequency over the note's; 0 = none
    float fmIndex = 0.0f;       // modulation depth, fading with the envelope
    float lowPass = 0.0f;       // cut-off in Hz; 0 = open
    std::vector<SynthNote> notes;
    float stepLength = 0.25f;
    float stepStart = 0.0f;
    float stepGate = 0.9f;  // share of its steps a stepped note is held
    std::vector<std::string> steps;

    void Reflect(FieldVisitor& v) {
        v("wave", wave);
        v("volume", volume);
        v("attack", attack);
        v("decay", decay);
        v("sustain", sustain);
        v("release", release);
        v("detune", detune);
        v("glide", glide);
        v("vibratoDepth", vibratoDepth);
        v("vibratoRate", vibratoRate);
        v("tremoloDepth", tremoloDepth);
        v("tremoloRate", tremoloRate);
        v("fmRatio", fmRatio);
        v("fmIndex", fmIndex);
        v("lowPass", lowPass);
        v("notes", notes);
        v("stepLength", stepLength);
        v("stepStart", stepStart);
        v("stepGate", stepGate);
        v("steps", steps);
    }
};

// A whole sound: voices mixed, an optional echo, scaled to a peak level.
struct SynthRecipe {
    float length = 0.0f;     // seconds; 0 = until the last sound has died away
    bool seamless = false;   // made to repeat: lasts exactly length, tails wrap to the start
    float peak = 0.7f;       // the loudest sample, 0..1
    float echoDelay = 0.0f;  // seconds; 0 = no echo
    float echoFeedback = 0.3f;
    float echoMix = 0.3f;
    std::vector<SynthVoice> voices;

    void Reflect(FieldVisitor& v) {
        v("length", length);
        v("seamless", seamless);
        v("peak", peak);
        v("echoDelay", echoDelay);
        v("echoFeedback", echoFeedback);
        v("echoMix", echoMix);
        v("voices", voices);
    }
};

// Our own small synthesiser: renders a recipe into mono samples, the same ones on every run.
class Synthesiser {
public:
    static constexpr int kSampleRate = 44100;

    // The MIDI number of a pitch name ("A4" = 69, "C#5", "Db5"), or nothing if it is none.
    static std::optional<int> ParsePitch(std::string_view name);
    static float Frequency(float midi);

    // The first fault of a recipe as a JSON pointer and what was expected, or nothing.
    struct Fault {
        std::string pointer;
        std::string expected;
    };
    static std::optional<Fault> Check(const SynthRecipe& recipe);

    // Samples in -1..1 at kSampleRate; the recipe must have passed Check.
    static std::vector<float> Render(const SynthRecipe& recipe);
};

}  // namespace engine
