#pragma once
#include "engine/core/math.h"
#include "engine/data/asset.h"
#include "engine/data/field_visitor.h"
#include "engine/scene/scene.h"

namespace wirecity {

// How near a dragged tip must come to a socket to be drawn to it, and how sockets slide.
class AttachementPointsConfig final : public engine::Asset {
public:
    float atractCableSqrDistance = 0.25f;
    engine::Vec3 floorCheckOffset{0.0f};
    float movingFrequency = 0.5f;

    void Reflect(engine::FieldVisitor& v) override {
        v("atractCableSqrDistance", atractCableSqrDistance);
        v("floorCheckOffset", floorCheckOffset);
        v("movingFrequency", movingFrequency);
    }
};

// Registers the socket settings.
class AttachementPointsInstaller final : public engine::Installer {
public:
    AttachementPointsConfig* config = nullptr;

    void Reflect(engine::FieldVisitor& v) override { v("config", config); }
    void InstallBindings(engine::Container& container) override;
};

}  // namespace wirecity
