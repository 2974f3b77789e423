/*
 * Plays keyframed tracks on the animator's node and the nodes it finds by path. Each step takes at
 * most one transition, advances the time of the current state and writes every track's value at
 * that time to its target. Parameter values live in _values, matched to parameters by index, and
 * game code changes them between steps to steer the transitions, the speed or the time itself.
 */
#include "engine/render/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Animator);

namespace {

// With fewer than three numbers the first one fills all axes: [2] and [2, 5] both give (2, 2, 2).
// Keys of a material float rely on this, as only x is read from them.
Vec3 ToVec3(const std::vector<float>& v) {
    if (v.empty()) return Vec3(0.0f);
    if (v.size() < 3) return Vec3(v[0]);
    return {v[0], v[1], v[2]};
}

const std::string kNoState;

}  // namespace

// Needs keys sorted by time. It finds the first key at or after the time and blends from the one
// before: between keys at 1 and 3, time 1.5 gives t = 0.25. Two keys at the same time make a jump:
// at that time the earlier value shows, just after it blending starts from the later one.
Vec3 AnimationTrack::Evaluate(float time) const {
    if (keys.empty()) return Vec3(0.0f);
    if (time <= keys.front().time) return ToVec3(keys.front().value);
    for (size_t i = 1; i < keys.size(); ++i) {
        if (time <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            const float t = span > 0.0f ? (time - keys[i - 1].time) / span : 1.0f;
            return glm::mix(ToVec3(keys[i - 1].value), ToVec3(keys[i].value), t);
        }
    }
    return ToVec3(keys.back().value);
}

// The track that ends last sets the length; shorter ones hold their last value until then. Without
// keys it is 0.
float AnimatorState::length() const {
    float longest = 0.0f;
    for (const AnimationTrack& t : tracks) longest = std::max(longest, t.length());
    return longest;
}

void Animator::Awake() {
    PrepareValues();
    for (const AnimatorTransition& t : transitions) {
        const auto known = [&](const std::string& name) {
            return std::any_of(states.begin(), states.end(), [&](const AnimatorState& s) { return s.name == name; });
        };
        // An empty from is valid, as it matches any state. A bad transition is only logged and
        // stays in the list.
        if ((!t.from.empty() && !known(t.from)) || !known(t.to)) {
            Log::Error("Animator on " + node().Path() + ": a transition names a state it does not have (\"" + t.from +
                       "\" to \"" + t.to + "\")");
        }
    }
    // When defaultState names no state, the first one starts instead.
    if (!Play(defaultState) && !states.empty()) Play(states.front().name);
}

void Animator::Update(float dt) { Step(dt); }

// A component above the animator wakes first and may set a parameter before this one's Awake:
// the values are made on first use and kept.
void Animator::PrepareValues() {
    // Starting at the current size keeps values already set and gives defaults only to parameters
    // appended since. Inserting or removing a parameter earlier in the list would pair values with
    // the wrong ones.
    for (size_t i = _values.size(); i < parameters.size(); ++i) {
        _values.push_back({parameters[i].defaultFloat, parameters[i].defaultBool});
    }
}

Animator::Value* Animator::Find(std::string_view name, AnimatorParameterType type, const char* action) {
    PrepareValues();
    for (size_t i = 0; i < parameters.size() && i < _values.size(); ++i) {
        if (parameters[i].name == name && parameters[i].type == type) return &_values[i];
    }
    // One warning per name, whatever the action, so a setter called every frame does not flood the
    // log.
    if (std::find(_warned.begin(), _warned.end(), name) == _warned.end()) {
        _warned.emplace_back(name);
        Log::Warning("Animator on " + node().Path() + " cannot " + action + " \"" + std::string(name) +
                     "\": no parameter of that name and kind");
    }
    return nullptr;
}

// Matches by name alone and does not create values: before Awake or a first setter it finds
// nothing, so getters give 0 or false.
const Animator::Value* Animator::Find(std::string_view name) const {
    for (size_t i = 0; i < parameters.size() && i < _values.size(); ++i) {
        if (parameters[i].name == name) return &_values[i];
    }
    return nullptr;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (Value* v = Find(name, AnimatorParameterType::Float, "set the float")) v->number = value;
}
float Animator::GetFloat(std::string_view name) const {
    const Value* v = Find(name);
    return v ? v->number : 0.0f;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (Value* v = Find(name, AnimatorParameterType::Bool, "set the boolean")) v->flag = value;
}
bool Animator::GetBool(std::string_view name) const {
    const Value* v = Find(name);
    return v && v->flag;
}
void Animator::SetTrigger(std::string_view name) {
    if (Value* v = Find(name, AnimatorParameterType::Trigger, "fire the trigger")) v->flag = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (Value* v = Find(name, AnimatorParameterType::Trigger, "reset the trigger")) v->flag = false;
}
bool Animator::HasParameter(std::string_view name) const { return Find(name) != nullptr; }

// Applies the tracks at time 0 at once, so the new pose shows without waiting for a step. Playing
// the current state restarts it; an unknown name changes nothing.
bool Animator::Play(std::string_view stateName) {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == stateName) {
            _state = int(i);
            _time = 0.0f;
            Apply();
            return true;
        }
    }
    return false;
}

const std::string& Animator::currentState() const { return _state >= 0 ? states[size_t(_state)].name : kNoState; }

// Not a pure test: an If that passes on a trigger clears it, so call this only when the transition
// can be taken.
bool Animator::Holds(const AnimatorTransition& t) {
    for (size_t i = 0; i < parameters.size() && i < _values.size(); ++i) {
        if (parameters[i].name != t.parameter) continue;
        Value& v = _values[i];
        switch (t.when) {
            case TransitionCondition::If:
                if (parameters[i].type == AnimatorParameterType::Float) return v.number != 0.0f;
                if (!v.flag) return false;
                if (parameters[i].type == AnimatorParameterType::Trigger) v.flag = false;
                return true;
            case TransitionCondition::IfNot:
                return parameters[i].type == AnimatorParameterType::Float ? v.number == 0.0f : !v.flag;
            // Both comparisons are strict, so a value equal to the threshold meets neither.
            case TransitionCondition::Greater: return v.number > t.threshold;
            case TransitionCondition::Less: return v.number < t.threshold;
        }
    }
    return false;
}

void Animator::Step(float dt) {
    if (states.empty()) return;
    // List order is priority: the first transition that holds wins and the rest wait for the next
    // step.
    for (const AnimatorTransition& t : transitions) {
        const std::string& current = currentState();
        // Without this, a transition from any state would restart its target on every step while
        // its condition stays true.
        if (t.to == current) continue;
        if (!t.from.empty() && t.from != current) continue;
        if (Holds(t)) {
            Play(t.to);
            break;
        }
    }
    if (_state < 0) return;
    const AnimatorState& s = states[size_t(_state)];
    float speed = s.speed;
    // An unknown speed parameter reads as 0 and freezes the state; a negative one plays it
    // backwards.
    if (!s.speedParameter.empty()) speed *= GetFloat(s.speedParameter);
    _time += dt * speed;
    const float length = s.length();
    if (s.loop && length > 0.0f) {
        _time = std::fmod(_time, length);
        // fmod keeps the sign of the time: at length 2, a time of -0.5 becomes 1.5.
        if (_time < 0.0f) _time += length;
    } else {
        _time = std::clamp(_time, 0.0f, length);
    }
    Apply();
}

void Animator::Apply() {
    if (_state < 0) return;
    const AnimatorState& s = states[size_t(_state)];
    // The parameter is a fraction of the length: 0.25 in a state 4 seconds long shows second 1,
    // whatever _time says.
    const float time = s.timeParameter.empty() ? _time : std::clamp(GetFloat(s.timeParameter), 0.0f, 1.0f) * s.length();
    for (const AnimationTrack& track : s.tracks) {
        Node* target = node().Find(track.path);
        if (!target) continue;
        const Vec3 value = track.Evaluate(time);
        switch (track.property) {
            case AnimatedProperty::Position: target->SetLocalPosition(value); break;
            // Angles are blended per axis before this conversion, so keys at 350 and 10 degrees
            // turn back through 180, not the short way.
            case AnimatedProperty::Rotation: target->SetLocalRotation(QuatFromEulerDegrees(value)); break;
            case AnimatedProperty::Scale: target->SetLocalScale(value); break;
            case AnimatedProperty::MaterialFloat:
                if (auto* renderer = target->GetComponent<Renderer>()) {
                    renderer->GetMaterial(size_t(std::max(track.materialIndex, 0))).SetFloat(track.materialProperty, value.x);
                }
                break;
        }
    }
}

}  // namespace engine
