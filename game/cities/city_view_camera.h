#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace wirecity {

class CitiesConfig;
class ParcelView;

// The city's camera glides to the parcel being filled or just completed, and to the overview
// of a completed city.
class CityViewCamera final : public engine::Component {
public:
    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

    const engine::Vec3& targetPosition() const { return _targetPosition; }

private:
    void OnParcelTargeted(ParcelView* parcel);
    void OnCityComplete(int cityId);

    CitiesConfig* _config = nullptr;
    engine::Vec3 _targetPosition{0.0f};
    bool _hasTarget = false;
};

// Tilts the city's camera a little as the device turns, where it has a gyroscope.
class CityViewCameraGyroController final : public engine::Component {
public:
    void Inject(engine::Container& container) override;
    void Awake() override;
    void Update(float dt) override;

    float gyroHorizontal() const { return _gyroHorizontal; }
    float gyroVertical() const { return _gyroVertical; }

private:
    CitiesConfig* _config = nullptr;
    engine::Vec3 _startingRotation{0.0f};  // degrees
    float _gyroHorizontal = 0.0f;
    float _gyroVertical = 0.0f;
};

}  // namespace wirecity
