#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/enum_info.h"
#include "engine/scene/component.h"

namespace engine {

class Node;

ENGINE_ENUM(AnimatorParameterType, Float, Bool, Trigger)

ENGINE_ENUM(AnimatedProperty, Position, Rotation, Scale, MaterialFloat)

ENGINE_ENUM(TransitionCondition, If, IfNot, Greater, Less)

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    bool defaultBool = false;

    void Reflect(FieldVisitor& v) {
        v("name", name);
        v("type", type);
        v("defaultFloat", defaultFloat);
        v("defaultBool", defaultBool);
    }
};

// One value at one time: [x, y, z] for position and scale, Euler degrees for rotation, [v] for
// a material float.
struct AnimationKey {
    float time = 0.0f;
    std::vector<float> value;

    void Reflect(FieldVisitor& v) {
        v("time", time);
        v("value", value);
    }
};

// Keys of one property of one node, interpolated linearly and held beyond the ends.
struct AnimationTrack {
    std::string path;  // node relative to the animator's, "" for its own
    AnimatedProperty property = AnimatedProperty::Position;
    std::string materialProperty;  // for MaterialFloat: set on the renderer's own material copy
    int materialIndex = 0;
    std::vector<AnimationKey> keys;

    void Reflect(FieldVisitor& v) {
        v("path", path);
        v("property", property);
        v("materialProperty", materialProperty);
        v("materialIndex", materialIndex);
        v("keys", keys);
    }

    Vec3 Evaluate(float time) const;
    float length() const { return keys.empty() ? 0.0f : keys.back().time; }
};

struct AnimatorState {
    std::string name;
    bool loop = true;
    float speed = 1.0f;
    std::string speedParameter;  // a float parameter multiplying the speed
    std::string timeParameter;   // a float parameter in [0, 1] that places the state instead of time
    std::vector<AnimationTrack> tracks;

    void Reflect(FieldVisitor& v) {
        v("name", name);
        v("loop", loop);
        v("speed", speed);
        v("speedParameter", speedParameter);
        v("timeParameter", timeParameter);
        v("tracks", tracks);
    }

    float length() const;
};

// Moves from one state to another when a parameter meets its condition; "" as from means any
// other state. A trigger parameter is consumed by the transition it fires.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::string parameter;
    TransitionCondition when = TransitionCondition::If;
    float threshold = 0.0f;

    void Reflect(FieldVisitor& v) {
        v("from", from);
        v("to", to);
        v("parameter", parameter);
        v("when", when);
        v("threshold", threshold);
    }
};

// Plays authored tracks (position, rotation, scale, a material float) from states chosen by
// named float, boolean and trigger parameters.
class Animator : public Component {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;  // "" for the first state

    void Reflect(FieldVisitor& v) override {
        v("parameters", parameters);
        v("states", states);
        v("transitions", transitions);
        v("defaultState", defaultState);
    }

    void Awake() override;
    void Update(float dt) override;

    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const;

    // Jumps to a state from its beginning; false for an unknown state.
    bool Play(std::string_view stateName);
    const std::string& currentState() const;
    float stateTime() const { return _time; }
    // Advances by dt seconds and applies the tracks.
    void Step(float dt);

private:
    struct Value {
        float number = 0.0f;
        bool flag = false;
    };
    void PrepareValues();
    Value* Find(std::string_view name, AnimatorParameterType type, const char* action);
    const Value* Find(std::string_view name) const;
    bool Holds(const AnimatorTransition& t);
    void Apply();

    std::vector<Value> _values;
    int _state = -1;
    float _time = 0.0f;
    std::vector<std::string> _warned;
};

}  // namespace engine
