#pragma once
#include "engine/scene/component.h"
#include "game/cables/cable_length_type.h"

namespace wirecity {

// Names the cable length and skin a cable skin model belongs to.
class SkinCableView final : public engine::Component {
public:
    CableLengthType type = CableLengthType::None;
    int skinId = 0;

    void Reflect(engine::FieldVisitor& v) override {
        v("type", type);
        v("skinId", skinId);
    }
};

// Marks a decoration placed along a cable, so the cable finds and removes it before decorating again.
class SkinCableDecorationView final : public engine::Component {};

}  // namespace wirecity
