#pragma once
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace engine {
class MeshRenderer;
}

namespace wirecity {

class CitiesConfig;
class ParcelNeonSpot;

// Rises or sinks its node along one of the city's curves, scaled by moveDisance, after a
// random start delay.
class ParcelBuildingViewMotion {
public:
    void Place(engine::Node& node, const CitiesConfig& config, bool unlockedCurve, float time) const;
    static engine::Vec3 PositionAt(const CitiesConfig& config, bool unlockedCurve, float time);
    static float LastKeyTime(const CitiesConfig& config, bool unlockedCurve);

    bool playing = false;
    float timer = 0.0f;
};

// The building as it looks once unlocked: rises into place, fills with light from the ground
// up when its signs are lit, and lights at its foot when its parcel is finished.
class ParcelBuildingUnlockedView final : public engine::Component {
public:
    engine::Node* _startPos = nullptr;
    float _litSpeed = 0.33f;
    float _groundLitSpeed = 0.33f;

    void Reflect(engine::FieldVisitor& v) override {
        v("_startPos", _startPos);
        v("_litSpeed", _litSpeed);
        v("_groundLitSpeed", _groundLitSpeed);
    }

    void Inject(engine::Container& container) override;
    void Awake() override;
    void Update(float dt) override;

    void SetVisible(bool isVisible);
    void PlayShowAnimation();
    void SetAsLit(bool skipLightUpAnimation);
    void SetAsGroundLit(bool skipLightUpAnimation);
    // How far, in world space, the view still has to move to stand where its rise ends.
    engine::Vec3 RiseLeft() const;

    bool isLit() const { return _isLit; }
    float litTimer() const { return _litTimer; }
    float groundLitTimer() const { return _groundLitTimer; }
    float startPoint() const { return _startPoint; }
    bool playingAnimation() const { return _motion.playing; }
    engine::MeshRenderer* meshRenderer() const { return _meshRenderer; }

private:
    void ApplyLight();

    CitiesConfig* _config = nullptr;
    engine::MeshRenderer* _meshRenderer = nullptr;
    ParcelBuildingViewMotion _motion;
    float _startPoint = 0.0f;
    bool _isLit = false;
    float _litTimer = 0.0f;
    bool _isGroundLit = false;
    float _groundLitTimer = 0.0f;
};

// The building as it looks while locked: sinks away when the building is revealed.
class ParcelBuildingLockedView final : public engine::Component {
public:
    void Inject(engine::Container& container) override;
    void Update(float dt) override;

    void SetVisible(bool isVisible);
    void PlayHideAnimation();
    bool playingAnimation() const { return _motion.playing; }

private:
    CitiesConfig* _config = nullptr;
    ParcelBuildingViewMotion _motion;
};

// A building of a parcel: its two looks and the neon spots on it, in tree order.
class ParcelBuilding final : public engine::Component {
public:
    void Awake() override;

    void SetUnlocked(bool isUnlocked);
    void PlayRevealAnimation();
    void SetAsLit(bool skipLightUpAnimation);
    void SetAsGroundLit(bool skipLightUpAnimation);
    const std::vector<ParcelNeonSpot*>& GetAllSpotsOnBuilding() const { return _neonSpots; }

    ParcelBuildingUnlockedView* unlockedView() const { return _unlockedView; }
    ParcelBuildingLockedView* lockedView() const { return _lockedView; }

private:
    std::vector<ParcelNeonSpot*> _neonSpots;
    ParcelBuildingUnlockedView* _unlockedView = nullptr;
    ParcelBuildingLockedView* _lockedView = nullptr;
};

}  // namespace wirecity
