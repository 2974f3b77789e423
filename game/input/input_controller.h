#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "game/flow/events/event.h"

namespace engine {
class Camera;
struct RaycastHit;
}  // namespace engine

namespace wirecity {

class AttachementPoint;
class CableConfig;
class CableTipView;
class CableView;
class InputConfig;
class SegmentView;

// Turns the player's one finger into cable handling: a touch selects the nearest tip, moving or
// holding picks it up, the tip follows the finger or hovers by the chosen socket, and lifting
// the finger (or resting it over that socket) lets it go.
class InputController final : public engine::Component {
public:
    static inline Event<CableTipView*> CableSelected{"InputController.CableSelected"};
    static inline Event<CableTipView*> CableDeselected{"InputController.CableDeselected"};
    static inline Event<CableTipView*> CablePickedUp{"InputController.CablePickedUp"};
    static inline Event<CableTipView*> CableReleased{"InputController.CableReleased"};
    static inline Event<CableTipView*, engine::Vec3> CableTargetPositionChanged{
        "InputController.CableTargetPositionChanged"};

    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

    // Lets go of the cable and takes no other until the segment restarts; the damaged cables'
    // event is subscribed to this once damaged cables raise it.
    void OnCableDamaged(CableView* cable);

    bool canGrabCables() const { return _canGrabCables; }
    CableTipView* selectedView() const { return _selectedView; }
    CableTipView* controlledView() const { return _controlledView; }
    AttachementPoint* currentAttachementPoint() const { return _currentAttachementPoint; }
    const engine::Vec3& targetMovePoint() const { return _targetMovePoint; }
    const std::vector<CableTipView*>& cableTipsOnSegment() const { return _cableTipsOnSegment; }

private:
    void OnClosestAttachementPointChanged(AttachementPoint* point);
    void OnSegmentStarted(SegmentView* segment, int index);
    // A new build replaces the boards, and with them every tip this controller knows.
    void OnSegmentsSpawned(const std::vector<SegmentView*>& segments);
    void OnSegmentFinished(SegmentView* segment, int index);
    void OnSegmentRestarted(bool sendEvent);
    void OnInputBlockRequested(bool blocked);
    void HandleRaycasts(float dt);
    void HandleGrabbingCables(float dt);
    void HandleCableMovement();
    // The tip's goal is the hover point in front of the chosen socket, from where it stands now.
    void SnapToHoverPoint(CableTipView& tip);
    void SearchForClosestTips();
    void SetTargetPoint(const engine::Vec3& point, const engine::Vec3& normal);
    void CheckAutoconnectCable(float dt);
    void PickUpCable();
    void DeselectCable();
    // Lets go of the dragged tip: into the chosen socket, or where it is when plugIn is false.
    void ReleaseCable(bool plugIn = true);
    std::optional<engine::RaycastHit> RaycastThroughPointer(uint32_t layerMask);
    // Squared pixel distance over the screen height.
    static float PointerTravel(const engine::Vec2& from, const engine::Vec2& to);

    InputConfig* _config = nullptr;
    CableConfig* _cableConfig = nullptr;
    engine::Camera* _mainCamera = nullptr;
    engine::Vec3 _hitPoint{0.0f};
    engine::Vec3 _hitNormal{0.0f, 1.0f, 0.0f};
    uint32_t _movementLayerMask = 0;
    uint32_t _stageBoundsLayerMask = 0;
    engine::Vec3 _targetMovePoint{0.0f};
    engine::Vec3 _inputNormal{0.0f, 1.0f, 0.0f};
    bool _canGrabCables = false;
    std::vector<CableTipView*> _cableTipsOnSegment;
    CableTipView* _selectedView = nullptr;
    CableTipView* _controlledView = nullptr;
    AttachementPoint* _currentAttachementPoint = nullptr;
    engine::Vec2 _previousMousePosition{0.0f};
    float _autoconnectCableTimer = 0.0f;
    engine::Vec2 _startingMousePosition{0.0f};
    float _selectCableTimer = 0.0f;
};

}  // namespace wirecity
