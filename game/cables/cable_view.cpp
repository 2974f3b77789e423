/*
 * Watches a cable's length and dresses it in its colour, skin and decorations. Awake gathers the
 * bodies, tips and renderer and subscribes to events; Start copies the settings; each fixed step
 * compares the length with the limit. A skin request rebuilds the decorations before the colour is
 * applied, because ChangeCableColor hands its new material to the renderers just collected. The
 * view owns the material copies and gives renderers plain pointers to them, so a copy has to
 * outlive its use.
 */
#include "game/cables/cable_view.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_registry.h"
#include "engine/storage/key_value_store.h"
#include "game/cables/attachement_point.h"
#include "game/cables/blinking.h"
#include "game/cables/cable_config.h"
#include "game/cables/cable_tip_view.h"
#include "game/colors/electro_color_config.h"
#include "game/colors/electro_color_connector.h"
#include "game/colors/electro_color_source.h"
#include "game/colors/electro_colors_config.h"
#include "game/economy/skin_cable_view.h"
#include "game/economy/skin_config.h"
#include "game/economy/skins_config.h"
#include "game/economy/skins_controller.h"
#include "game/input/input_controller.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(CableView);

CableView::CableView() = default;
CableView::~CableView() = default;

void CableView::Inject(engine::Container& container) {
    _config = &container.Require<CableConfig>(*this);
    _electroColors = &container.Require<ElectroColorsConfig>(*this);
    _skinsConfig = &container.Require<SkinsConfig>(*this);
    _store = &container.Require<engine::KeyValueStore>(*this);
}

void CableView::Awake() {
    _cableJoints = node().GetComponentsInChildren<engine::RigidBody>();
    _cableTransforms.clear();
    for (engine::RigidBody* body : _cableJoints) _cableTransforms.push_back(&body->node());
    _tips = node().GetComponentsInChildren<CableTipView>();
    _meshRenderer = GetComponentInChildren<engine::SkinnedMeshRenderer>();
    _cableColorConnector = GetComponentInChildren<ElectroColorConnector>();
    _decorationMeshes.clear();
    InputController::CableSelected.Subscribe<&CableView::OnCableSelected>(this);
    InputController::CableDeselected.Subscribe<&CableView::OnCableDeselected>(this);
    SkinsController::RequestSkinApply.Subscribe<&CableView::OnSkinApplyRequested>(this);
    if (_cableColorConnector) _cableColorConnector->ColorChanged.Subscribe<&CableView::ChangeCableColor>(this);
}

void CableView::OnDestroy() {
    InputController::CableSelected.Unsubscribe<&CableView::OnCableSelected>(this);
    InputController::CableDeselected.Unsubscribe<&CableView::OnCableDeselected>(this);
    SkinsController::RequestSkinApply.Unsubscribe<&CableView::OnSkinApplyRequested>(this);
    if (_cableColorConnector) _cableColorConnector->ColorChanged.Unsubscribe<&CableView::ChangeCableColor>(this);
}

void CableView::Start() {
    for (engine::RigidBody* body : _cableJoints) {
        body->mass = _config->segmentMass;
        body->drag = _config->segmentDrag;
        body->angularDrag = _config->segmentAngularDrag;
    }
    // Looked up once, so a later change of cableLengthType or config doesn't move the limit by
    // itself.
    _maxStretchDistance = _config->GetStrechDistanceForCableType(cableLengthType);
}

float CableView::CurrentLength() const {
    float length = 0.0f;
    // Bodies are taken in the order they were collected, and the straight gaps between neighbours
    // are added up; fewer than two bodies give 0.
    for (size_t i = 1; i < _cableTransforms.size(); ++i) {
        length += glm::length(_cableTransforms[i]->position() - _cableTransforms[i - 1]->position());
    }
    return length;
}

void CableView::FixedUpdate(float) { HandleOverstretching(); }

void CableView::HandleOverstretching() {
    const float length = CurrentLength();
    const float limit = _maxStretchDistance * stretchiness;
    // The flag makes this fire once per stretch: with a limit of 0.7, lengths of 0.75 and then
    // 0.72 raise one event, and falling to 0.69 arms it again.
    if (length >= limit && !_isOverstretching) {
        _isOverstretching = true;
        Overstretched.Raise(this);
    } else if (length <= limit && _isOverstretching) {
        _isOverstretching = false;
    }
}

const engine::Material* CableView::OldMixSourceMaterial() const {
    if (!_store->HasKey("DEBUG_OLDMIXCOLOR")) return nullptr;
    // Debug look: the colour of the source a tip is plugged into rather than the mixture; the last such tip wins.
    const engine::Material* shown = nullptr;
    for (CableTipView* tip : _tips) {
        AttachementPoint* point = tip->attachementPoint;
        AttachementPoint* other = point ? point->GetAttachementPointConnectedTo() : nullptr;
        if (!other) continue;
        auto* source = other->GetComponent<ElectroColorSource>();
        if (!source) source = other->GetComponentInParent<ElectroColorSource>();
        if (!source || !source->output) continue;
        if (const engine::Material* material = source->output->GetMaterialForCableSkin(_currentSkinId)) shown = material;
    }
    return shown;
}

void CableView::ChangeCableColor(ElectroColorConfig* colorConfig) {
    // Stored even if nothing can be drawn now, since the next cable skin request applies it again.
    _currentColor = colorConfig;
    if (!colorConfig || !_meshRenderer) return;
    const engine::Material* colorMaterial = colorConfig->GetMaterialForCableSkin(_currentSkinId);
    if (!colorMaterial) return;
    const engine::Vec2 tiling = _skinsConfig->GetTextureTailingForLengthType(cableLengthType);
    // A copy, so that the tiling set here and the blink values written later stay on this cable
    // and don't reach the material shared through the config.
    std::unique_ptr<engine::Material> mix = colorMaterial->Clone();
    mix->SetTextureScale("_MainTex", tiling);
    std::unique_ptr<engine::Material> shown;
    if (const engine::Material* sourceMaterial = OldMixSourceMaterial()) {
        shown = sourceMaterial->Clone();
        shown->SetTextureScale("_MainTex", tiling);
    }
    // The debug look goes on the cable itself only; decorations don't get it.
    _meshRenderer->SetSharedMaterial(shown ? shown.get() : mix.get());
    if (_applyMaterialToDecors) {
        engine::Material* decor = _useDefaultMaterialForDecors ? colorConfig->GetMaterialForCableSkin(0) : mix.get();
        for (engine::Renderer* renderer : _decorationMeshes) renderer->SetSharedMaterial(decor);
    }
    // Decorations replaced this frame still draw with the old copies until they are destroyed.
    _previousMaterial = std::move(_cableMaterial);
    // One older generation is kept: these moves free the copies that the previous change had set
    // aside.
    _previousDecorMaterial = std::move(_decorMaterial);
    if (shown) {
        _cableMaterial = std::move(shown);
        // Decorations may point at the mixture even when the cable doesn't show it, so it needs an
        // owner of its own.
        _decorMaterial = std::move(mix);
    } else {
        _cableMaterial = std::move(mix);
    }
}

void CableView::ToggleWarningBlink(bool isOn) {
    _isDamaged = isOn;
    if (!_meshRenderer) return;
    // Before any colour has been applied there is no own copy, and the renderer's material is
    // written instead.
    engine::Material& material = _cableMaterial ? *_cableMaterial : _meshRenderer->material();
    if (isOn) material.EnableKeyword("_WARNINGBLINK_ON");
    else material.DisableKeyword("_WARNINGBLINK_ON");
}

void CableView::SetSelected(CableTipView* tip, bool selected) {
    if (IsBlinkingSwitchedOff(_store) || !_meshRenderer) return;
    // Selection events are static and report the tips of other cables too.
    if (std::find(_tips.begin(), _tips.end(), tip) == _tips.end()) return;
    engine::Material& material = _cableMaterial ? *_cableMaterial : _meshRenderer->material();
    material.SetFloat("_Animate", selected ? 1.0f : 0.0f);
}

void CableView::OnCableSelected(CableTipView* tip) { SetSelected(tip, true); }

void CableView::OnCableDeselected(CableTipView* tip) { SetSelected(tip, false); }

void CableView::OnSkinApplyRequested(int skinId, SkinConfig* skinConfig) {
    if (!skinConfig || skinConfig->type != SkinType::Cable) return;
    _currentSkinId = skinId;
    ApplyCableDecoration();
    // A cable without a colour yet falls back to the empty one, so that the skin still shows.
    ChangeCableColor(_currentColor ? _currentColor : _electroColors->GetEmptyColor());
}

void CableView::ApplyCableDecoration() {
    // These pointers belong to decorations about to be destroyed, and ChangeCableColor must not
    // write to them.
    _decorationMeshes.clear();
    const SkinCableDecorationConfig* skin =
        _skinsConfig->GetCableSkinView(cableLengthType, _currentSkinId);
    if (!skin) return;
    // A skin that names no mesh hides the cable's own surface.
    if (_meshRenderer) _meshRenderer->SetEnabled(!skin->mesh.empty());
    _applyMaterialToDecors = skin->applyCableMaterialToDecors;
    _useDefaultMaterialForDecors = skin->useDefaultMaterialForDecors;
    for (engine::Node* joint : _cableTransforms) {
        if (auto* old = joint->GetComponentInChildren<SkinCableDecorationView>(true)) scene().Destroy(old->node());
    }
    // Checked only after the old decorations are gone, so a skin without any doesn't keep those of
    // the last one.
    if (skin->jointsDecoration.empty()) return;
    int counter = 0;
    const size_t count = _cableTransforms.size();
    for (size_t i = 0; i < count; ++i) {
        // The end bodies stay bare but count towards the gap. With 10 bodies and a distance of 2,
        // the counter reaches 2 at index 2, so 2, 5 and 8 are decorated.
        if (i == 0 || i + 1 == count || counter < skin->distanceBetweenDecors) {
            ++counter;
            continue;
        }
        const int pick = engine::Random::Range(0, int(skin->jointsDecoration.size()));
        const engine::TemplateRef& decoration = skin->jointsDecoration[size_t(pick)];
        if (!decoration.empty()) {
            engine::Node& copy = scene().Instantiate(decoration.path, _cableTransforms[i]);
            // Other decorations keep the materials of their template and aren't tracked.
            if (_applyMaterialToDecors) {
                for (engine::Renderer* renderer : copy.GetComponentsInChildren<engine::Renderer>(true)) {
                    _decorationMeshes.push_back(renderer);
                }
            }
        }
        // Reset even when the pick was an empty entry, which leaves a gap in the row.
        counter = 0;
    }
}

}  // namespace wirecity
