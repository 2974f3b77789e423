/*
 * Holds the tuning values that InputController reads for each touch, and the installer that makes
 * them available to it.
 */
#pragma once
#include "engine/data/asset.h"
#include "engine/data/field_visitor.h"
#include "engine/scene/scene.h"

namespace wirecity {

// How a finger on the board finds, picks up, drags and lets go of a cable tip.
class InputConfig final : public engine::Asset {
public:
    float raycastDistance = 5.0f;
    float raycastNormalOffset = 0.3f;
    float targetPointForwardOffset = 0.5f;
    float selectCableDelay = 0.66f;
    // Compared with squared pixels divided by the screen height, not with a plain distance. On a
    // screen 1920 high, 0.01 means 19.2 squared pixels, or about 4.4 pixels of travel.
    float selectCableMoveThreshold = 0.01f;
    float grabCableTipDistance = 2.0f;
    // Squared and added to the squared distance of a plugged-in tip, so with a reach of 2 and a
    // penalty of 1 such a tip is found only up to about 1.73 away.
    float grabCableAttachedDistancePenalty = 1.0f;
    float autoconnectingFingerStayTime = 1.0f;
    // Same measure as selectCableMoveThreshold, but taken from one drag frame to the next.
    float autoconnectingFingerMoveThreshold = 0.01f;

    void Reflect(engine::FieldVisitor& v) override {
        v("raycastDistance", raycastDistance);
        v("raycastNormalOffset", raycastNormalOffset);
        v("targetPointForwardOffset", targetPointForwardOffset);
        v("selectCableDelay", selectCableDelay);
        v("selectCableMoveThreshold", selectCableMoveThreshold);
        v("grabCableTipDistance", grabCableTipDistance);
        v("grabCableAttachedDistancePenalty", grabCableAttachedDistancePenalty);
        v("autoconnectingFingerStayTime", autoconnectingFingerStayTime);
        v("autoconnectingFingerMoveThreshold", autoconnectingFingerMoveThreshold);
    }
};

// Registers the touch settings.
class InputInstaller final : public engine::Installer {
public:
    InputConfig* config = nullptr;

    void Reflect(engine::FieldVisitor& v) override { v("config", config); }
    void InstallBindings(engine::Container& container) override;
};

}  // namespace wirecity
