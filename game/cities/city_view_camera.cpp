#include "game/cities/city_view_camera.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "game/cities/cities_config.h"
#include "game/cities/cities_controller.h"
#include "game/cities/parcel_view.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(CityViewCamera);
ENGINE_REGISTER_COMPONENT(CityViewCameraGyroController);

void CityViewCamera::Inject(engine::Container& container) { _config = &container.Require<CitiesConfig>(*this); }

void CityViewCamera::Awake() {
    CitiesController::CurrentParcelChanged.Subscribe<&CityViewCamera::OnParcelTargeted>(this);
    CitiesController::ParcelComplete.Subscribe<&CityViewCamera::OnParcelTargeted>(this);
    CitiesController::CityComplete.Subscribe<&CityViewCamera::OnCityComplete>(this);
}

void CityViewCamera::OnDestroy() {
    CitiesController::CurrentParcelChanged.Unsubscribe<&CityViewCamera::OnParcelTargeted>(this);
    CitiesController::ParcelComplete.Unsubscribe<&CityViewCamera::OnParcelTargeted>(this);
    CitiesController::CityComplete.Unsubscribe<&CityViewCamera::OnCityComplete>(this);
}

void CityViewCamera::OnParcelTargeted(ParcelView* parcel) {
    if (!parcel) return;
    _targetPosition = parcel->GetParcelWorldPosition() + _config->parcelPositionOffset;
    _hasTarget = true;
}

void CityViewCamera::OnCityComplete(int) {
    _targetPosition = _config->cityOverviewPosition;
    _hasTarget = true;
}

// Until a parcel or the overview is named the camera stays where it is authored.
void CityViewCamera::Update(float dt) {
    if (!_hasTarget) return;
    const float t = std::min(dt * _config->cameraMoveSpeed, 1.0f);
    node().SetPosition(glm::mix(node().position(), _targetPosition, t));
}

void CityViewCameraGyroController::Inject(engine::Container& container) { _config = &container.Require<CitiesConfig>(*this); }

void CityViewCameraGyroController::Awake() { _startingRotation = engine::EulerDegrees(node().localRotation()); }

void CityViewCameraGyroController::Update(float) {
    const std::optional<engine::Vec3> rate = engine::Input::gyroscope();
    if (!_config->useGyroIfAvailable || !rate) return;
    // Per frame, as the rate arrives; the limits keep the tilt slight.
    _gyroHorizontal = std::clamp(_gyroHorizontal - rate->x * _config->gyroSpeedHorizontal, -_config->gyroLimitHorizontal,
                                 _config->gyroLimitHorizontal);
    _gyroVertical = std::clamp(_gyroVertical - rate->y * _config->gyroSpeedVertical, -_config->gyroLimitVertical,
                               _config->gyroLimitVertical);
    node().SetLocalRotation(engine::QuatFromEulerDegrees(_startingRotation + engine::Vec3(_gyroHorizontal, _gyroVertical, 0.0f)));
}

}  // namespace wirecity
