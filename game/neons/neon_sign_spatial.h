#pragma once
#include <vector>

#include "engine/render/renderer.h"
#include "game/neons/neon_sign_renderer.h"

namespace wirecity {

// A sign of one mesh: material slot i of its first renderer is part i.
class NeonSignSpatial final : public INeonSignRenderer {
public:
    void Initialize(const std::vector<ElectroColorConfig*>& colors) override;
    void SetLightAmount(size_t materialIndex, float litAmount) override;
    void StartAnimation() override {}
    void StopAnimation() override {}
    void SetAsLit() override;
    void SetAsUnlit() override;
    void ShowNeon() override;
    void HideNeon() override;

    engine::Renderer* neonRenderer() const { return _neonRenderer; }
    // Parts a renderer can show: the parts of laid tubes, else its material slots.
    static size_t SlotCount(const engine::Renderer& renderer);

private:
    engine::Renderer* _neonRenderer = nullptr;
};

}  // namespace wirecity
