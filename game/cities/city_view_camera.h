#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "game/presentation/board_framing.h"

namespace engine {
class Camera;
class Canvas;
}  // namespace engine

namespace wirecity {

class CitiesConfig;
class ParcelView;

// The city's camera glides to the parcel being filled or just completed, and to the overview
// of a completed city. Over a parcel it backs away and slides from the authored offset just
// enough that the parcel's sign spots and roofs, as they stand once risen, sit in the largest
// part of the view the interface leaves free, and fits again when the interface or the window's
// shape changes.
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
    void FitToSigns();

    CitiesConfig* _config = nullptr;
    engine::Camera* _camera = nullptr;
    engine::Canvas* _canvas = nullptr;
    engine::Vec3 _targetPosition{0.0f};
    bool _hasTarget = false;
    engine::Vec3 _parcelEye{0.0f};
    std::vector<engine::Vec3> _signCorners;  // and roof corners, of the parcel shown; none for the overview
    std::vector<ViewRect> _fittedCover;
    float _fittedAspect = 0.0f;
    static constexpr float kSameSize = 1.03f;  // fits whose reach differs by less show the signs alike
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
