#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/data/animation_curve.h"
#include "engine/data/asset.h"
#include "engine/data/field_visitor.h"

namespace wirecity {

// Stored by the debug panel's switch: every board's end then shows its neon sign.
inline constexpr const char* kNeonCameraKey = "DEBUG_NEONCAMERA";

// One neon sign: its name and the template whose root carries its NeonView.
class NeonConfig final : public engine::Asset {
public:
    std::string id;
    // The sign's picture in collections (ui/neons/<id>.png, drawn from the sign by
    // scripts/render_neon_pictures); the sign itself never reads it.
    std::string collectionSprite;
    engine::TemplateRef view;

    void Reflect(engine::FieldVisitor& v) override {
        v("id", id);
        v("collectionSprite", collectionSprite);
        v("view", view);
    }
};

// Every sign, where the stage's sign stands, and how signs and their wiring light up.
class NeonsConfig final : public engine::Asset {
public:
    std::vector<NeonConfig*> neons;
    engine::Vec3 spawnPosition{0.0f};
    engine::Vec3 spawnRotation{0.0f};  // degrees
    engine::Vec3 spawnScale{0.0f};
    float hideNeonDelay = 2.0f;
    engine::AnimationCurve lightUpAnimation;
    float lightUpAnimationSpeed = 0.5f;
    float lightUpDelayMin = 1.0f;
    float lightUpDelayMax = 2.0f;
    float electricityMoveTime = 0.75f;
    float electricityMoveDelayMin = 1.0f;
    float electricityMoveDelayMax = 2.0f;
    float shutDownPhysicsTime = 3.0f;
    float litUpSpeed = 3.0f;
    float segmentCableMoveSpeed = 3.0f;
    float segmentCableRotateSpeed = 5.0f;
    float animationDelay = 3.0f;
    engine::AnimationCurve animationSpeed;
    float particlesDelayMin = 2.0f;
    float particlesDelayMax = 3.0f;

    void Reflect(engine::FieldVisitor& v) override {
        v("neons", neons);
        v("spawnPosition", spawnPosition);
        v("spawnRotation", spawnRotation);
        v("spawnScale", spawnScale);
        v("hideNeonDelay", hideNeonDelay);
        v("lightUpAnimation", lightUpAnimation);
        v("lightUpAnimationSpeed", lightUpAnimationSpeed);
        v("lightUpDelayMin", lightUpDelayMin);
        v("lightUpDelayMax", lightUpDelayMax);
        v("electricityMoveTime", electricityMoveTime);
        v("electricityMoveDelayMin", electricityMoveDelayMin);
        v("electricityMoveDelayMax", electricityMoveDelayMax);
        v("shutDownPhysicsTime", shutDownPhysicsTime);
        v("litUpSpeed", litUpSpeed);
        v("segmentCableMoveSpeed", segmentCableMoveSpeed);
        v("segmentCableRotateSpeed", segmentCableRotateSpeed);
        v("animationDelay", animationDelay);
        v("animationSpeed", animationSpeed);
        v("particlesDelayMin", particlesDelayMin);
        v("particlesDelayMax", particlesDelayMax);
    }

    // The sign whose id is id, the last one listed when several share it; nullptr for none.
    NeonConfig* FindById(std::string_view id) const {
        NeonConfig* found = nullptr;
        for (NeonConfig* neon : neons) {
            if (neon && neon->id == id) found = neon;
        }
        return found;
    }
};

}  // namespace wirecity
