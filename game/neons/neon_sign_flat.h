#pragma once
#include <memory>
#include <vector>

#include "engine/render/renderer.h"
#include "game/neons/neon_sign_renderer.h"

namespace wirecity {

class NeonSignFlatAnimationController;

// A sign of flat tubes: every renderer below it, in hierarchy order, is one part.
class NeonSignFlat final : public INeonSignRenderer {
public:
    void Initialize(const std::vector<ElectroColorConfig*>& colors) override;
    void SetLightAmount(size_t materialIndex, float litAmount) override;
    void StartAnimation() override;
    void StopAnimation() override;
    void SetAsLit() override;
    void SetAsUnlit() override;
    void ShowNeon() override;
    void HideNeon() override;

    const std::vector<engine::Renderer*>& neonRenderers() const { return _neonRenderers; }

private:
    void SetShadows(bool on);

    std::vector<engine::Renderer*> _neonRenderers;
    NeonSignFlatAnimationController* _animationController = nullptr;
    bool _overridenWithAnimator = false;
    std::vector<std::vector<engine::Material*>> _controllerMaterials;
    std::vector<std::unique_ptr<engine::Material>> _ownMaterials;  // one per part, shared by its slots
};

}  // namespace wirecity
