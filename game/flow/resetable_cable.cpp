#include "game/flow/resetable_cable.h"

#include "engine/physics/rigid_body.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(ResetableCable);

// Taken when the cable starts, after its template has laid the chain out and plugged its tips.
void ResetableCable::Start() {
    _rigidbodiesCached = node().GetComponentsInChildren<engine::RigidBody>(true);
    _transformsCached.clear();
    _positionsCached.clear();
    _rotationsCached.clear();
    for (engine::RigidBody* body : _rigidbodiesCached) {
        _transformsCached.push_back(&body->node());
        _positionsCached.push_back(body->node().position());
        _rotationsCached.push_back(body->node().rotation());
    }
}

void ResetableCable::ResetObject() {
    for (size_t i = 0; i < _rigidbodiesCached.size(); ++i) {
        engine::RigidBody& body = *_rigidbodiesCached[i];
        body.isKinematic = true;
        _transformsCached[i]->SetPositionAndRotation(_positionsCached[i], _rotationsCached[i]);
        body.isKinematic = false;
        // A body put back keeps none of the swing it had, so the cable hangs still.
        body.SetVelocity(engine::Vec3(0.0f));
        body.SetAngularVelocity(engine::Vec3(0.0f));
    }
}

}  // namespace wirecity
