/*
 * Holds a power box's settings, its events and the state behind them. A colour change on the
 * connector leads to OnColorChanged, which updates _isBlinking, starts _animateTimer and raises
 * the box's own event, then one of the shared ones. As a friend, SegmentView can reach the private
 * _segment link, which OnDestroy uses to make the segment forget the box.
 */
#pragma once
#include "engine/scene/node.h"
#include "game/colors/color_target_type.h"
#include "game/colors/electro_color_config.h"
#include "game/flow/events/event.h"

namespace engine {
class KeyValueStore;
}

namespace wirecity {

class ElectroColorConnector;
class ElectroColorsConfig;
class SegmentView;
class SkinConfig;
class SkinPowerBoxView;
class SkinsConfig;

// A power box: achieved while its connector carries the colour it expects. It always shows that
// colour; whether it is achieved shows through its blinking.
class ElectroColorTarget final : public engine::Component {
public:
    // Shared by all boxes; the argument tells which one changed.
    static inline Event<ElectroColorTarget*> PowerBoxTurnedOn{"ElectroColorTarget.PowerBoxTurnedOn"};
    static inline Event<ElectroColorTarget*> PowerBoxTurnedOff{"ElectroColorTarget.PowerBoxTurnedOff"};

    // Belongs to this box alone and carries the new result; raised before the shared events.
    Event<bool> TargetFinishedChanged;

    // May be replaced by the debug override when a power box skin is applied.
    ElectroColorConfig* expectedColor = nullptr;
    ColorTargetType type = ColorTargetType::None;
    engine::Node* neonCableAttachementPoint = nullptr;
    bool skipAttachingToNeon = false;
    bool skipSegmentFinishedAnimation = false;
    bool movable = false;

    void Reflect(engine::FieldVisitor& v) override {
        v("expectedColor", expectedColor);
        v("type", type);
        v("neonCableAttachementPoint", neonCableAttachementPoint);
        v("skipAttachingToNeon", skipAttachingToNeon);
        v("skipSegmentFinishedAnimation", skipSegmentFinishedAnimation);
        v("movable", movable);
    }

    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

    // Worked out afresh from the connector at each call; false without a connector.
    bool IsTargetAchieved() const;
    void DebugRefreshColor();
    ElectroColorConnector* baseConnector() const { return _baseConnector; }
    SkinPowerBoxView* boxSkinObject() const { return _boxSkinObject; }

private:
    void OnColorChanged(ElectroColorConfig* color);
    void OnSkinApplyRequested(int skinId, SkinConfig* skinConfig);

    SkinsConfig* _skinsConfig = nullptr;
    ElectroColorsConfig* _colorsConfig = nullptr;
    engine::KeyValueStore* _store = nullptr;
    ElectroColorConnector* _baseConnector = nullptr;
    // Replaced when a skin is applied, so a pointer taken from boxSkinObject() must not be kept
    // across that.
    SkinPowerBoxView* _boxSkinObject = nullptr;
    SegmentView* _segment = nullptr;  // the segment that counts this box as its own
    friend class SegmentView;

    static constexpr float _blinkTime = 0.33f;
    // At or below zero means no follow-up is due, hence the negative start.
    float _animateTimer = -1.0f;
    // Starts false, so a box that begins with the wrong colour raises nothing.
    bool _isBlinking = false;
};

}  // namespace wirecity
