#include "game/cities/city_view_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "game/cities/cities_config.h"
#include "game/cities/cities_controller.h"
#include "game/cities/parcel_building.h"
#include "game/cities/parcel_neon_spot.h"
#include "game/cities/parcel_view.h"
#include "game/presentation/interface_cover.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(CityViewCamera);
ENGINE_REGISTER_COMPONENT(CityViewCameraGyroController);

void CityViewCamera::Inject(engine::Container& container) { _config = &container.Require<CitiesConfig>(*this); }

void CityViewCamera::Awake() {
    _camera = GetComponent<engine::Camera>();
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
    _parcelEye = _targetPosition;
    // A spot's panel is as large as the sign standing on it. A parcel whose signs are not handed
    // out yet is framed by all its spots, so its buildings are not left behind the interface.
    _signCorners.clear();
    const std::vector<ParcelNeonSpot*>& active = parcel->activeNeonSpots();
    for (ParcelBuilding* building : parcel->buildings()) {
        const ParcelBuildingUnlockedView* view = building->unlockedView();
        // The next parcel's buildings are still sunk when it is named after a claim: frame them
        // where they stand once risen, so the camera does not settle on where they were.
        const engine::Vec3 rise = view ? view->RiseLeft() : engine::Vec3(0.0f);
        for (ParcelNeonSpot* spot : building->GetAllSpotsOnBuilding()) {
            if (!active.empty() && std::find(active.begin(), active.end(), spot) == active.end()) continue;
            const engine::Renderer* panel = spot->panelRenderer();
            const engine::Mat4 toWorld = panel ? panel->node().localToWorld() : spot->node().localToWorld();
            for (int corner = 0; corner < 8; ++corner) {
                const engine::Vec4 local(corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f, 1.0f);
                _signCorners.push_back(engine::Vec3(toWorld * local) + rise);
            }
        }
        // Its roofs too: a tower cut by the title reads as a fault even with its signs in view.
        if (!view) continue;
        for (const engine::MeshRenderer* body : view->node().GetComponentsInChildren<engine::MeshRenderer>(true)) {
            const engine::Mesh* mesh = engine::meshes::Find(body->mesh);
            if (!mesh || body->GetComponentInParent<ParcelNeonSpot>()) continue;
            const engine::Bounds box = mesh->bounds().Transformed(body->node().localToWorld());
            for (int corner = 0; corner < 4; ++corner) {
                _signCorners.push_back(
                    engine::Vec3(corner & 1 ? box.max.x : box.min.x, box.max.y, corner & 2 ? box.max.z : box.min.z) + rise);
            }
        }
    }
    _fittedAspect = 0.0f;
    FitToSigns();
}

void CityViewCamera::OnCityComplete(int) {
    _targetPosition = _config->cityOverviewPosition;
    _hasTarget = true;
    _signCorners.clear();
}

void CityViewCamera::FitToSigns() {
    if (!_camera || _signCorners.empty()) return;
    if (!_canvas) {
        for (engine::Component* c : scene().components()) {
            if ((_canvas = dynamic_cast<engine::Canvas*>(c))) break;
        }
    }
    std::vector<ViewRect> cover = _canvas ? InterfaceCover(*_canvas) : std::vector<ViewRect>{};
    const float aspect = _camera->aspect();
    if (aspect == _fittedAspect && cover == _fittedCover) return;
    _fittedAspect = aspect;
    _fittedCover = std::move(cover);
    const engine::Vec3& preferred = _parcelEye;
    // How far the signs lie ahead of the preferred eye, so that two fits compare by how large
    // they show the signs rather than by metres.
    const engine::Vec3 forward = node().forward();
    float depth = 0.0f;
    for (const engine::Vec3& p : _signCorners) depth += glm::dot(p - preferred, forward);
    depth = std::max(depth / float(_signCorners.size()), 1.0f);
    struct Fit {
        CentredEye eye;
        float reach;  // eye to signs; the smaller, the larger they show
        float room;   // of the free area
    };
    std::vector<Fit> fits;
    for (ViewMargins area : FreeViewAreas(_fittedCover, _config->signLeastArea)) {
        const float room = (1.0f - area.left - area.right) * (1.0f - area.bottom - area.top);
        area.left += _config->signMargin;
        area.right += _config->signMargin;
        area.bottom += _config->signMargin;
        area.top += _config->signMargin;
        const CentredEye fit =
            CentreEyeOnPoints(_signCorners, node().rotation(), _camera->fieldOfView, aspect, area, preferred);
        if (std::isfinite(fit.distance)) fits.push_back({fit, depth + std::max(fit.distance, 0.0f), room});
    }
    if (fits.empty()) {
        _targetPosition = preferred;
        return;
    }
    // Of the areas that show the signs about as large as the best one, the roomiest: a badge
    // poking a sliver into a band would otherwise push the parcel into the part beside it.
    float nearest = fits.front().reach;
    for (const Fit& fit : fits) nearest = std::min(nearest, fit.reach);
    const Fit* best = nullptr;
    for (const Fit& fit : fits) {
        if (fit.reach <= nearest * kSameSize && (!best || fit.room > best->room)) best = &fit;
    }
    _targetPosition = best->eye.eye;
}

// Until a parcel or the overview is named the camera stays where it is authored.
void CityViewCamera::Update(float dt) {
    if (!_hasTarget) return;
    FitToSigns();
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
