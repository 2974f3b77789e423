#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace wirecity {

class ElectroColorTarget;
class NeonsConfig;
class SegmentNeonConnector;

// A short neon cable of a segment's bundle: its free tip goes to one power box, and when the
// segment is finished it lights in the box's colour from the box towards the bundle.
// Bodies below it are frozen a while after it is plugged in. Links without bodies are laid
// from tip to tip: for a box on a board, under the board's floor to its nearest side, outside
// the walls to the far wall and behind it up to the bundle, so nothing decorative lies over
// the play; elsewhere along an arc.
class SegmentTargetToNeonCable final : public engine::Component {
public:
    engine::Node* baseTip = nullptr;
    engine::Node* attachableTip = nullptr;
    std::vector<engine::Node*> links;  // from the base tip to the free tip
    float arcHeight = 1.4f;       // the arc's rise where there is no board to lead around
    float wallClearance = 0.25f;  // how far outside the walls the innermost cable runs
    float laneSpacing = 0.12f;    // between cables that run along the same side
    float cornerRadius = 0.6f;
    bool connected = false;

    void Reflect(engine::FieldVisitor& v) override {
        v("baseTip", baseTip);
        v("attachableTip", attachableTip);
        v("links", links);
        v("arcHeight", arcHeight);
        v("wallClearance", wallClearance);
        v("laneSpacing", laneSpacing);
        v("cornerRadius", cornerRadius);
    }

    void Inject(engine::Container& container) override;
    void Update(float dt) override;

    void ResetCable();
    void ActivateAndAttachToTarget(ElectroColorTarget* electroTarget);
    void LitUp();

    ElectroColorTarget* connectedPowerBox() const { return _connectedPowerBox; }
    bool litUp() const { return _litUp; }
    float litUpDistance() const { return _litUpDistance; }
    engine::Renderer* cableRenderer() const { return _cableRenderer; }
private:
    void Initialize();
    void SetLitMaterial();
    void LayLinks();
    // The corners of the way from the base tip to the free tip around the board.
    std::vector<engine::Vec3> RouteAroundBoard() const;
    // +1 when the box is led out by the board's right side, -1 by its left.
    float Side() const;
    // 0 for the innermost of the cables of the bundle that run along the same side.
    int Lane() const;

    SegmentNeonConnector* _connector = nullptr;
    engine::Bounds _board;  // the floor and walls of the box's board; empty without one
    std::vector<engine::Vec3> _laidWay;  // what the links were last laid along

    NeonsConfig* _neonsConfig = nullptr;
    std::vector<engine::RigidBody*> _allRigidbodies;
    engine::SkinnedMeshRenderer* _cableRenderer = nullptr;
    ElectroColorTarget* _connectedPowerBox = nullptr;
    engine::Node* _targetTransform = nullptr;
    float _shutDownPhysicsTimer = 2.0f;
    bool _litUp = false;
    float _litUpDistance = 0.0f;
    bool _isInitialized = false;
};

}  // namespace wirecity
