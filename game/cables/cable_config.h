#pragma once
#include "engine/data/asset.h"
#include "engine/data/field_visitor.h"
#include "engine/scene/scene.h"
#include "game/cables/cable_length_type.h"

namespace wirecity {

// How every cable's bodies move, how a dragged tip follows the finger and flies home, and how
// far each length of cable may stretch.
class CableConfig final : public engine::Asset {
public:
    float segmentDrag = 1.0f;
    float segmentAngularDrag = 1.0f;
    float segmentMass = 1.0f;
    float movementSpeed = 1.0f;
    float rotationSpeed = 1.0f;
    float floorMovementDisplacement = 0.3f;
    float wallMovementDisplacement = 0.6f;
    float maxFrameMoveDistance = 0.1f;
    float magnetingTime = 0.5f;
    float premagnetDistance = 0.1f;
    float strechDistanceMicro = 0.4f;
    float strechDistanceTiny = 0.7f;
    float strechDistanceSmall = 1.4f;
    float strechDistanceMedium = 2.0f;
    float strechDistanceLong = 2.5f;

    void Reflect(engine::FieldVisitor& v) override {
        v("segmentDrag", segmentDrag);
        v("segmentAngularDrag", segmentAngularDrag);
        v("segmentMass", segmentMass);
        v("movementSpeed", movementSpeed);
        v("rotationSpeed", rotationSpeed);
        v("floorMovementDisplacement", floorMovementDisplacement);
        v("wallMovementDisplacement", wallMovementDisplacement);
        v("maxFrameMoveDistance", maxFrameMoveDistance);
        v("magnetingTime", magnetingTime);
        v("premagnetDistance", premagnetDistance);
        v("strechDistanceMicro", strechDistanceMicro);
        v("strechDistanceTiny", strechDistanceTiny);
        v("strechDistanceSmall", strechDistanceSmall);
        v("strechDistanceMedium", strechDistanceMedium);
        v("strechDistanceLong", strechDistanceLong);
    }

    float GetStrechDistanceForCableType(CableLengthType type) const;
};

// Registers the cable settings.
class CableInstaller final : public engine::Installer {
public:
    CableConfig* config = nullptr;

    void Reflect(engine::FieldVisitor& v) override { v("config", config); }
    // Throws LoadError when no config is named or a value would break the cables.
    void InstallBindings(engine::Container& container) override;
    static void Validate(const CableConfig& config, engine::Resources& resources);
};

}  // namespace wirecity
