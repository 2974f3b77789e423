/*
 * Finds the AttachementPoint on its own node once, in Awake, and detaches it on each reset;
 * without one a reset does nothing.
 */
#include "game/flow/resetable_attachement_point.h"

#include "engine/scene/type_registry.h"
#include "game/cables/attachement_point.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(ResetableAttachementPoint);

void ResetableAttachementPoint::Awake() { _attachementPoint = GetComponent<AttachementPoint>(); }

void ResetableAttachementPoint::ResetObject() {
    if (_attachementPoint) _attachementPoint->ForceDetach();
}

}  // namespace wirecity
