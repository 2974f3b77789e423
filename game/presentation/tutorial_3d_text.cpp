#include "game/presentation/tutorial_3d_text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_controller.h"
#include "game/flow/stages_controller.h"

namespace wirecity {

ENGINE_REGISTER_ASSET(TutorialConfig);
ENGINE_REGISTER_COMPONENT(TutorialInstaller);
ENGINE_REGISTER_COMPONENT(Tutorial3DText);

void Tutorial3DText::Inject(engine::Container& container) { _config = &container.Require<TutorialConfig>(*this); }

void Tutorial3DText::Awake() {
    _gameObjectCached = &node();
    _parentSegment = GetComponentInParent<SegmentView>();
    _restPosition = node().localPosition();
    _restRotation = node().localRotation();
    _restScale = node().localScale();
    StagesController::StageStarted.Subscribe<&Tutorial3DText::OnStageStarted>(this);
    SegmentsController::SegmentStarted.Subscribe<&Tutorial3DText::OnSegmentStarted>(this);
    StagesController::StageFinished.Subscribe<&Tutorial3DText::OnStageFinished>(this);
}

void Tutorial3DText::OnDestroy() {
    StagesController::StageStarted.Unsubscribe<&Tutorial3DText::OnStageStarted>(this);
    SegmentsController::SegmentStarted.Unsubscribe<&Tutorial3DText::OnSegmentStarted>(this);
    StagesController::StageFinished.Unsubscribe<&Tutorial3DText::OnStageFinished>(this);
}

void Tutorial3DText::Start() { _gameObjectCached->SetActive(false); }

void Tutorial3DText::LateUpdate(float) { FaceCamera(); }

void Tutorial3DText::FaceCamera() {
    auto* text = GetComponent<engine::TextMesh>();
    const engine::Camera* camera = engine::Camera::Main(scene());
    node().SetLocalPosition(_restPosition);
    node().SetLocalRotation(_restRotation);
    node().SetLocalScale(_restScale);
    if (!text || !camera) return;
    const engine::Mesh& mesh = text->BuildMesh();
    if (mesh.vertices.empty()) return;
    float bottom = mesh.vertices.front().position.y, top = bottom;
    for (const auto& v : mesh.vertices) {
        bottom = std::min(bottom, v.position.y);
        top = std::max(top, v.position.y);
    }

    const engine::Quat rotation = node().rotation();
    const engine::Vec3 origin = node().position();
    const float height = node().lossyScale().y;
    const engine::Vec3 across = rotation * engine::Vec3(1.0f, 0.0f, 0.0f);
    const engine::Vec3 up = rotation * engine::Vec3(0.0f, 1.0f, 0.0f);
    const engine::Vec3 eye = camera->node().position();
    const engine::Vec3 forward = camera->node().rotation() * engine::Vec3(0.0f, 0.0f, 1.0f);
    // The upright strokes keep one depth from the camera once they run square to its view.
    engine::Vec3 standing = glm::cross(forward, across);
    if (glm::length(standing) < 1e-4f) return;
    standing = glm::normalize(standing);
    if (glm::dot(standing, up) < 0.0f) standing = -standing;
    const engine::Vec3 normal = glm::normalize(glm::cross(across, standing));
    // Hinged at the near edge, reaching up to the line of sight over the far edge.
    const engine::Vec3 nearEdge = origin + up * (bottom * height);
    const engine::Vec3 farEdge = origin + up * (top * height);
    const float reach = glm::dot(farEdge - eye, normal);
    if (std::abs(reach) < 1e-6f) return;
    const engine::Vec3 topEdge = eye + (farEdge - eye) * (glm::dot(nearEdge - eye, normal) / reach);
    const float shrink = glm::dot(topEdge - nearEdge, standing) / ((top - bottom) * height);
    if (!(shrink > 0.0f)) return;

    const engine::Quat standingRotation = glm::quat_cast(glm::mat3(across, standing, normal));
    node().SetPositionAndRotation(nearEdge - standing * (bottom * height * shrink), glm::normalize(standingRotation));
    node().SetLocalScale(engine::Vec3(_restScale.x, _restScale.y * shrink, _restScale.z));
}

void Tutorial3DText::OnStageStarted(int stageId) {
    const int maxStage = _config->maxTutorialStageId;
    if (stageId > maxStage) scene().Destroy(*_gameObjectCached);
}

void Tutorial3DText::OnSegmentStarted(SegmentView* segment, int) {
    if (segment && segment == _parentSegment) _gameObjectCached->SetActive(true);
}

// A won board has nothing left to teach; its text would only show around the result card.
// After a loss the board stays in play, and so does its text.
void Tutorial3DText::OnStageFinished(int, bool success) {
    if (success) _gameObjectCached->SetActive(false);
}

}  // namespace wirecity
