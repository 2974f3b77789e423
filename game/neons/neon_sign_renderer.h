#pragma once
#include <cstddef>
#include <vector>

#include "engine/scene/component.h"

namespace wirecity {

class ElectroColorConfig;

// What a NeonView asks of the tubes of its sign: one part per colour, each lit from 0 to 1.
class INeonSignRenderer : public engine::Component {
public:
    // One material per colour, every part dark. Throws LoadError when the sign has fewer parts
    // than colours.
    virtual void Initialize(const std::vector<ElectroColorConfig*>& colors) = 0;
    virtual void SetLightAmount(size_t materialIndex, float litAmount) = 0;
    // The sign's own running animation, where it has one.
    virtual void StartAnimation() = 0;
    virtual void StopAnimation() = 0;
    // A lit sign neither casts nor receives shadows; an unlit one does both.
    virtual void SetAsLit() = 0;
    virtual void SetAsUnlit() = 0;
    virtual void ShowNeon() = 0;
    virtual void HideNeon() = 0;
};

}  // namespace wirecity
