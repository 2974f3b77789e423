#pragma once
#include <memory>
#include <vector>

#include "engine/scene/component.h"
#include "game/cables/cable_length_type.h"
#include "game/flow/events/event.h"

namespace engine {
class KeyValueStore;
class Material;
class Renderer;
class RigidBody;
class SkinnedMeshRenderer;
}  // namespace engine

namespace wirecity {

class CableConfig;
class CableTipView;
class ElectroColorConfig;
class ElectroColorConnector;
class ElectroColorsConfig;
class SkinConfig;
class SkinsConfig;

// A cable: a chain of bodies with a tip at each end and a tube drawn along them. Adds the
// physical settings, the stretch limit and its notice, the colour, the selection highlight,
// the warning blink and the skin's decorations.
class CableView final : public engine::Component {
public:
    // Raised when the cable becomes longer than its limit, once per excursion.
    Event<CableView*> Overstretched;

    CableLengthType cableLengthType = CableLengthType::None;
    float stretchiness = 1.0f;

    void Reflect(engine::FieldVisitor& v) override {
        v("cableLengthType", cableLengthType);
        v("stretchiness", stretchiness);
    }

    CableView();
    ~CableView() override;

    void Inject(engine::Container& container) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void FixedUpdate(float dt) override;

    void ChangeCableColor(ElectroColorConfig* colorConfig);
    void ToggleWarningBlink(bool isOn);
    bool IsDamaged() const { return _isDamaged; }
    const std::vector<engine::Node*>& GetCableJointsTransforms() const { return _cableTransforms; }
    int GetCurrentSkinId() const { return _currentSkinId; }
    void ApplyCableDecoration();

    // Sum of the distances between consecutive nodes of the chain.
    float CurrentLength() const;
    float maxStretchDistance() const { return _maxStretchDistance; }
    bool isOverstretching() const { return _isOverstretching; }
    ElectroColorConfig* currentColor() const { return _currentColor; }
    const std::vector<CableTipView*>& tips() const { return _tips; }
    const std::vector<engine::RigidBody*>& cableJoints() const { return _cableJoints; }
    engine::SkinnedMeshRenderer* meshRenderer() const { return _meshRenderer; }
    // The material the cable is drawn with now, or nullptr before the first colour.
    engine::Material* cableMaterial() const { return _cableMaterial.get(); }
    const std::vector<engine::Renderer*>& decorationMeshes() const { return _decorationMeshes; }

private:
    void OnCableSelected(CableTipView* tip);
    void OnCableDeselected(CableTipView* tip);
    void OnSkinApplyRequested(int skinId, SkinConfig* skinConfig);
    void HandleOverstretching();
    void SetSelected(CableTipView* tip, bool selected);
    // Makes material the cable's own, keeping the previous one alive until the next change,
    // since decorations removed this frame still draw with it.
    const engine::Material* OldMixSourceMaterial() const;

    CableConfig* _config = nullptr;
    ElectroColorsConfig* _electroColors = nullptr;
    SkinsConfig* _skinsConfig = nullptr;
    engine::KeyValueStore* _store = nullptr;
    std::vector<engine::RigidBody*> _cableJoints;
    std::vector<engine::Node*> _cableTransforms;
    std::vector<CableTipView*> _tips;
    engine::SkinnedMeshRenderer* _meshRenderer = nullptr;
    ElectroColorConfig* _currentColor = nullptr;
    ElectroColorConnector* _cableColorConnector = nullptr;
    std::vector<engine::Renderer*> _decorationMeshes;
    bool _applyMaterialToDecors = false;
    bool _useDefaultMaterialForDecors = false;
    float _maxStretchDistance = 1.0f;
    bool _isOverstretching = false;
    bool _isDamaged = false;
    int _currentSkinId = 0;
    std::unique_ptr<engine::Material> _cableMaterial;
    std::unique_ptr<engine::Material> _decorMaterial;  // the mixture's copy while the cable shows another
    std::unique_ptr<engine::Material> _previousMaterial;
    std::unique_ptr<engine::Material> _previousDecorMaterial;
};

}  // namespace wirecity
