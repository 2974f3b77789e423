/*
 * Checks sound recipes and turns them into mono samples. Pitch names and steps become PlayedNotes
 * with times in seconds; each note is then generated into its voice's buffer, which is filtered,
 * weighted and added to a common mix. Echo, fitting to length, the closing fade and scaling to the
 * peak follow in that order. Check must accept a recipe before Render sees it, because the note
 * expansion they share dereferences parsed pitches without testing them. No state outlives a call.
 */
#include "engine/audio/synthesiser.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace engine {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kMinAttack = 0.002f;   // shorter attacks click
constexpr float kMinRelease = 0.005f;
constexpr float kEndFade = 0.003f;     // every one-shot clip ends on silence
constexpr float kMaxSeconds = 60.0f;
// Rendering costs every voice's every note, sample by sample, when the clip loads: the caps
// keep a recipe from stalling the load (the theme sounds for about 230 s in all).
constexpr size_t kMaxVoices = 32;
// Counted per oscillator with releases included, so a detuned voice uses up the allowance twice as
// fast.
constexpr float kMaxSoundingSeconds = 480.0f;

// Times are in seconds from the start of the clip; held leaves out the release, which is added
// wherever a note's full duration is needed.
struct PlayedNote {
    float midi;
    float start;
    float held;
    float velocity;
};

std::string Pointer(size_t voice, const char* field, size_t index) {
    return std::string("/voices/").append(std::to_string(voice)).append("/").append(field).append("/").append(
        std::to_string(index));
}

// Empty parts are kept, so "C4+" gives "C4" and "", and the empty one then fails as a pitch. The
// views point into step, which must outlive them.
std::vector<std::string_view> SplitChord(std::string_view step) {
    std::vector<std::string_view> parts;
    size_t from = 0;
    while (true) {
        const size_t plus = step.find('+', from);
        parts.push_back(step.substr(from, plus == std::string_view::npos ? std::string_view::npos : plus - from));
        if (plus == std::string_view::npos) break;
        from = plus + 1;
    }
    return parts;
}

// Turns the steps of a voice into notes; on a bad step, its index.
std::optional<size_t> ExpandSteps(const SynthVoice& voice, std::vector<PlayedNote>& out) {
    std::vector<size_t> sounding;  // indexes in out of the notes of the previous step
    for (size_t i = 0; i < voice.steps.size(); ++i) {
        const std::string& step = voice.steps[i];
        // Computed from the index rather than summed step by step, so rounding errors do not pile
        // up over a long voice.
        const float start = voice.stepStart + static_cast<float>(i) * voice.stepLength;
        if (step == ".") {
            sounding.clear();
            continue;
        }
        if (step == "-") {
            // A hold needs a note right before it: as the first step or after a rest it is a
            // fault.
            if (sounding.empty()) return i;
            // A hold adds a whole step, not a gated one: with stepLength 0.25 and stepGate 0.9,
            // "C4" then "-" is held 0.225 + 0.25 = 0.475 s.
            for (size_t n : sounding) out[n].held += voice.stepLength;
            continue;
        }
        std::vector<size_t> next;
        for (std::string_view part : SplitChord(step)) {
            const auto midi = Synthesiser::ParsePitch(part);
            if (!midi) return i;
            // Indexes stay valid when push_back reallocates out; pointers to the notes would not.
            next.push_back(out.size());
            out.push_back({static_cast<float>(*midi), start, voice.stepLength * voice.stepGate, 1.0f});
        }
        sounding = std::move(next);
    }
    return std::nullopt;
}

// Listed notes come first, then stepped ones; this order also decides the noise seeds in Render.
// The listed pitches must already be known to parse, and a bad step would silently cut the
// expansion short.
std::vector<PlayedNote> NotesOf(const SynthVoice& voice) {
    std::vector<PlayedNote> notes;
    for (const SynthNote& n : voice.notes) {
        notes.push_back({static_cast<float>(*Synthesiser::ParsePitch(n.pitch)), n.start, n.length, n.velocity});
    }
    ExpandSteps(voice, notes);
    return notes;
}

// Rendering, clip length and the sounding cap all take the release from here, so they agree on
// when a note ends.
float ReleaseOf(const SynthVoice& voice) { return std::max(voice.release, kMinRelease); }

// Attack as a raised cosine, decay and release as squared ramps: smooth at every joint.
float Envelope(const SynthVoice& voice, float t, float held) {
    const float attack = std::max(voice.attack, kMinAttack);
    auto level = [&](float at) {
        if (at < attack) return 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * at / attack);
        const float d = at - attack;
        if (voice.decay > 0.0f && d < voice.decay) {
            const float u = 1.0f - d / voice.decay;
            return voice.sustain + (1.0f - voice.sustain) * u * u;
        }
        return voice.sustain;
    };
    // The release starts from the level reached at held, so a key let go early does not jump: with
    // attack 0.1 and held 0.05 the fade begins at 0.5.
    if (t < held) return level(t);
    const float u = 1.0f - (t - held) / ReleaseOf(voice);
    // Without the cut at zero, the square would make the level rise again after the release.
    return u <= 0.0f ? 0.0f : level(held) * u * u;
}

// Smooths the jump of a wave within one sample on either side of the phase wrap. The correction
// runs from -1 at t = 0 up to 0 at t = dt, and from 0 at 1 - dt towards 1 at the wrap. It expects
// dt of at most 0.5, so the two zones do not overlap.
float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// Deterministic noise: the same seed gives the same hiss on every run and machine.
struct Noise {
    // Must not be zero: the shifts and xors would then yield zero for good.
    uint32_t state;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// Adds one oscillator's pass over a note into out, growing it as needed, so overlapping notes and
// detuned copies sum. Phase restarts at 0 for each call.
void RenderOscillator(const SynthVoice& voice, const PlayedNote& note, float cents, float gain, uint32_t seed,
                      std::vector<float>& out) {
    const float sr = static_cast<float>(Synthesiser::kSampleRate);
    const float total = note.held + ReleaseOf(voice);
    const size_t first = static_cast<size_t>(std::lround(note.start * sr));
    const size_t count = static_cast<size_t>(std::ceil(total * sr));
    if (out.size() < first + count) out.resize(first + count, 0.0f);
    const float base = Synthesiser::Frequency(note.midi + cents / 100.0f);
    Noise noise{seed | 1u};
    const bool bends = voice.glide != 0.0f || voice.vibratoDepth != 0.0f;
    // The cap of half a cycle per sample is the highest frequency the sample rate can carry; it
    // also lets a single subtraction wrap the phase below.
    const float steadyStep = std::min(base / sr, 0.5f);
    float phase = 0.0f;
    float modPhase = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / sr;
        const float env = Envelope(voice, t, note.held);
        float dt = steadyStep;
        if (bends) {
            // The glide spans held time plus release: a glide of 12 is a full octave up only as
            // the release ends.
            float semis = voice.glide * t / total;
            if (voice.vibratoDepth != 0.0f) semis += voice.vibratoDepth * std::sin(kTwoPi * voice.vibratoRate * t);
            dt = std::min(base * std::exp2(semis / 12.0f) / sr, 0.5f);
        }
        float s = 0.0f;
        switch (voice.wave) {
            case Waveform::Sine: {
                float fm = 0.0f;
                if (voice.fmRatio > 0.0f) fm = voice.fmIndex * env * std::sin(kTwoPi * modPhase);
                s = std::sin(kTwoPi * phase + fm);
                break;
            }
            case Waveform::Triangle: s = 4.0f * std::abs(phase - 0.5f) - 1.0f; break;
            case Waveform::Saw: s = 2.0f * phase - 1.0f - PolyBlep(phase, dt); break;
            case Waveform::Square: {
                // The square also falls at phase 0.5. Shifting by half a cycle puts that edge at
                // the wrap PolyBlep expects, and it is subtracted because the jump goes down.
                const float half = std::fmod(phase + 0.5f, 1.0f);
                s = (phase < 0.5f ? 1.0f : -1.0f) + PolyBlep(phase, dt) - PolyBlep(half, dt);
                break;
            }
            case Waveform::Noise: s = noise.Next(); break;
        }
        float amp = env * note.velocity * gain;
        if (voice.tremoloDepth > 0.0f) {
            // The factor swings between 1 and 1 - tremoloDepth, so a depth of 0.4 moves the
            // amplitude between 1 and 0.6, starting at 1.
            amp *= 1.0f - voice.tremoloDepth * (0.5f - 0.5f * std::cos(kTwoPi * voice.tremoloRate * t));
        }
        out[first + i] += s * amp;
        phase += dt;
        if (phase >= 1.0f) phase -= 1.0f;
        modPhase += dt * voice.fmRatio;
        // A large fmRatio can advance the modulator by more than one cycle per sample, so floor is
        // used instead of one subtraction.
        modPhase -= std::floor(modPhase);
    }
}

// Two one-pole stages: a gentle slope that keeps noise soft.
void LowPass(std::vector<float>& samples, float cutoff) {
    // The share of the remaining distance covered per sample, e.g. about 0.133 for a cutoff of
    // 1000 Hz. It stays between 0 and 1 for positive cutoffs, so the filter cannot overshoot.
    const float a = 1.0f - std::exp(-kTwoPi * cutoff / static_cast<float>(Synthesiser::kSampleRate));
    float y1 = 0.0f;
    float y2 = 0.0f;
    for (float& s : samples) {
        y1 += a * (s - y1);
        y2 += a * (y1 - y2);
        s = y2;
    }
}

float EchoTail(const SynthRecipe& recipe) {
    if (recipe.echoDelay <= 0.0f || recipe.echoMix <= 0.0f) return 0.0f;
    const float feedback = std::clamp(recipe.echoFeedback, 0.0f, 0.95f);
    // Counts repeats until the feedback has shrunk the echo to a thousandth: 0.3 gives ceil(5.74)
    // = 6, so a delay of 0.25 s leaves a tail of 0.25 * 7 = 1.75 s. Zero feedback is handled apart
    // because its logarithm is infinite, and the cap of 40 bounds slow decays.
    const float repeats = feedback <= 0.0f ? 1.0f : std::min(std::ceil(std::log(0.001f) / std::log(feedback)), 40.0f);
    return recipe.echoDelay * (repeats + 1.0f);
}

void Echo(const SynthRecipe& recipe, std::vector<float>& samples) {
    const size_t delay = static_cast<size_t>(std::lround(recipe.echoDelay * static_cast<float>(Synthesiser::kSampleRate)));
    // A delay that rounds to zero samples would make wet[i] depend on itself.
    if (delay == 0 || recipe.echoMix <= 0.0f) return;
    const float feedback = std::clamp(recipe.echoFeedback, 0.0f, 0.95f);
    std::vector<float> wet(samples.size(), 0.0f);
    // Going forward, wet[i - delay] is already final, so each repeat feeds the next. The buffer
    // does not grow: room for the tail was included in NaturalLength.
    for (size_t i = delay; i < samples.size(); ++i) wet[i] = samples[i - delay] + feedback * wet[i - delay];
    for (size_t i = 0; i < samples.size(); ++i) samples[i] += recipe.echoMix * wet[i];
}

float NaturalLength(const SynthRecipe& recipe) {
    float end = 0.0f;
    for (const SynthVoice& voice : recipe.voices) {
        for (const PlayedNote& n : NotesOf(voice)) end = std::max(end, n.start + n.held + ReleaseOf(voice));
    }
    return end + EchoTail(recipe);
}

}  // namespace

std::optional<int> Synthesiser::ParsePitch(std::string_view name) {
    // Semitones above C in the same octave; A and B are 9 and 11 because octave numbers change at
    // C.
    static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2) return std::nullopt;
    const char letter = name[0];
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semitone = kSemitones[letter - 'A'];
    size_t at = 1;
    if (name[at] == '#') semitone += 1, ++at;
    else if (name[at] == 'b') semitone -= 1, ++at;
    // Exactly one octave digit must remain. The size test comes first, so "C#" is refused before
    // reading past its end.
    if (at + 1 != name.size() || name[at] < '0' || name[at] > '9') return std::nullopt;
    // Octave 0 starts at 12: "C4" is (4 + 1) * 12 + 0 = 60 and "A4" is 69. Accidentals may cross
    // the octave, so "Cb4" is 59.
    return (name[at] - '0' + 1) * 12 + semitone;
}

float Synthesiser::Frequency(float midi) { return 440.0f * std::exp2((midi - 69.0f) / 12.0f); }

std::optional<Synthesiser::Fault> Synthesiser::Check(const SynthRecipe& recipe) {
    if (recipe.voices.empty()) return Fault{"/voices", "at least one voice"};
    if (recipe.voices.size() > kMaxVoices) return Fault{"/voices", "at most " + std::to_string(kMaxVoices) + " voices"};
    // The ranges are written as negated conditions so that NaN, which fails every comparison, is
    // refused too.
    if (!(recipe.peak > 0.0f && recipe.peak <= 1.0f)) return Fault{"/peak", "a peak level above 0 and at most 1"};
    if (!(recipe.length >= 0.0f && recipe.length <= kMaxSeconds)) return Fault{"/length", "0 to 60 seconds"};
    if (recipe.seamless && recipe.length <= 0.0f) return Fault{"/length", "the length of a seamless clip, above 0"};
    if (!(recipe.echoDelay >= 0.0f)) return Fault{"/echoDelay", "a delay of 0 seconds or more"};
    if (!(recipe.echoFeedback >= 0.0f && recipe.echoFeedback < 1.0f)) return Fault{"/echoFeedback", "0 up to 1"};
    for (size_t v = 0; v < recipe.voices.size(); ++v) {
        const SynthVoice& voice = recipe.voices[v];
        const std::string at = std::string("/voices/").append(std::to_string(v));
        auto nonNegative = [&](float value, const char* field) -> std::optional<Fault> {
            if (value >= 0.0f) return std::nullopt;
            return Fault{std::string(at).append("/").append(field), "a value of 0 or more"};
        };
        for (auto [value, field] : {std::pair{voice.attack, "attack"}, {voice.decay, "decay"},
                                    {voice.release, "release"}, {voice.lowPass, "lowPass"},
                                    {voice.stepStart, "stepStart"}, {voice.volume, "volume"}}) {
            if (auto fault = nonNegative(value, field)) return fault;
        }
        if (!(voice.sustain >= 0.0f && voice.sustain <= 1.0f)) return Fault{at + "/sustain", "a level from 0 to 1"};
        if (!voice.steps.empty() && !(voice.stepLength > 0.0f)) return Fault{at + "/stepLength", "a step above 0 seconds"};
        if (!(voice.stepGate > 0.0f && voice.stepGate <= 1.0f)) return Fault{at + "/stepGate", "a share above 0, at most 1"};
        if (voice.notes.empty() && voice.steps.empty()) return Fault{at, "notes or steps"};
        for (size_t n = 0; n < voice.notes.size(); ++n) {
            const SynthNote& note = voice.notes[n];
            const std::string where = Pointer(v, "notes", n);
            if (!ParsePitch(note.pitch)) return Fault{where + "/pitch", "a pitch such as \"C4\", \"F#3\" or \"Bb5\""};
            if (!(note.start >= 0.0f)) return Fault{where + "/start", "a start of 0 seconds or more"};
            if (!(note.length >= 0.0f)) return Fault{where + "/length", "a length of 0 seconds or more"};
        }
        std::vector<PlayedNote> expanded;
        // The expanded notes are thrown away; this pass is for finding the index of a bad step.
        if (auto bad = ExpandSteps(voice, expanded)) {
            return Fault{Pointer(v, "steps", *bad), "a pitch such as \"C4\", a chord such as \"C4+E4+G4\", "
                                                    "\"-\" after a note, or \".\""};
        }
    }
    // Must follow the loop above: NaturalLength expands the notes and relies on their pitches
    // having parsed.
    if (NaturalLength(recipe) > kMaxSeconds) return Fault{"/voices", "sounds that end within 60 seconds"};
    double sounding = 0.0;
    for (const SynthVoice& voice : recipe.voices) {
        const double oscillators = voice.detune != 0.0f ? 2.0 : 1.0;
        for (const PlayedNote& n : NotesOf(voice)) sounding += oscillators * (n.held + ReleaseOf(voice));
    }
    if (sounding > kMaxSoundingSeconds) {
        return Fault{"/voices", "notes that sound for at most " + std::to_string(int(kMaxSoundingSeconds)) +
                                    " seconds in all, not " + std::to_string(int(sounding))};
    }
    return std::nullopt;
}

std::vector<float> Synthesiser::Render(const SynthRecipe& recipe) {
    const float sr = static_cast<float>(kSampleRate);
    std::vector<float> mix(static_cast<size_t>(std::ceil(NaturalLength(recipe) * sr)), 0.0f);
    for (size_t v = 0; v < recipe.voices.size(); ++v) {
        const SynthVoice& voice = recipe.voices[v];
        std::vector<float> buffer;
        const std::vector<PlayedNote> notes = NotesOf(voice);
        for (size_t n = 0; n < notes.size(); ++n) {
            // Depends on the voice and note positions alone, so noise notes differ from one
            // another yet repeat exactly on the next render.
            const uint32_t seed = static_cast<uint32_t>((v + 1) * 7919u + n * 104729u);
            if (voice.detune != 0.0f) {
                // A detune of 10 cents plays copies at -5 and +5. Half gain each keeps the pair
                // about as loud as a single oscillator.
                RenderOscillator(voice, notes[n], -voice.detune / 2.0f, 0.5f, seed, buffer);
                RenderOscillator(voice, notes[n], voice.detune / 2.0f, 0.5f, seed * 31u, buffer);
            } else {
                RenderOscillator(voice, notes[n], 0.0f, 1.0f, seed, buffer);
            }
        }
        if (voice.lowPass > 0.0f) LowPass(buffer, voice.lowPass);
        // Start and duration are rounded to samples separately, so a voice can end slightly past
        // the computed mix length.
        if (buffer.size() > mix.size()) mix.resize(buffer.size(), 0.0f);
        for (size_t i = 0; i < buffer.size(); ++i) mix[i] += voice.volume * buffer[i];
    }
    Echo(recipe, mix);

    std::vector<float> out;
    if (recipe.length > 0.0f) {
        const size_t length = static_cast<size_t>(std::lround(recipe.length * sr));
        out.assign(length, 0.0f);
        if (recipe.seamless) {
            // Whatever runs past the end is added at the start: at 2 s (88200 samples), sample
            // 88210 lands on sample 10. Echo has already run, so its tail wraps as well.
            for (size_t i = 0; i < mix.size(); ++i) out[i % length] += mix[i];
        } else {
            std::copy_n(mix.begin(), std::min(length, mix.size()), out.begin());
        }
    } else {
        // Echo tails run on far below hearing: end the clip where it falls under -60 dB.
        float loudest = 0.0f;
        // The threshold is relative to the loudest sample; a wholly silent mix is trimmed to
        // nothing.
        for (float x : mix) loudest = std::max(loudest, std::abs(x));
        size_t end = mix.size();
        while (end > 0 && std::abs(mix[end - 1]) <= loudest * 0.001f) --end;
        mix.resize(end);
        out = std::move(mix);
    }
    // A seamless clip is left alone, since a fade would put a dip at the point where it repeats.
    if (!recipe.seamless) {
        const size_t fade = std::min(out.size(), static_cast<size_t>(kEndFade * sr));
        for (size_t i = 0; i < fade; ++i) {
            out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
        }
    }
    // Measured after the fade and wrap so the final samples hit the peak: loudest 1.4 with peak
    // 0.7 scales by 0.5. Quiet mixes are raised likewise, so voice volumes matter relative to each
    // other. Silence is skipped to avoid dividing by zero.
    float loudest = 0.0f;
    for (float s : out) loudest = std::max(loudest, std::abs(s));
    if (loudest > 0.0f) {
        const float scale = recipe.peak / loudest;
        for (float& s : out) s *= scale;
    }
    return out;
}

}  // namespace engine
