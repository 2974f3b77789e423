/*
 * Shares out a bundle's short cables among a segment's power boxes and later lights them together.
 * Attaching gathers the cables and the boxes afresh, resets every cable, then picks one for each
 * box. Lighting works on the cables gathered by the last attach, so before the first one it does
 * nothing.
 */
#include "game/neons/segment_neon_connector.h"

#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "game/colors/electro_color_target.h"
#include "game/flow/segment_view.h"
#include "game/neons/segment_target_to_neon_cable.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(SegmentNeonConnector);

void SegmentNeonConnector::AttachCablesToTargetsInSegment(SegmentView* segment) {
    _cables = node().GetComponentsInChildren<SegmentTargetToNeonCable>(true);
    _attachableTargets.clear();
    if (segment) {
        for (ElectroColorTarget* target : segment->GetTargetsInSegment()) {
            if (target && !target->skipAttachingToNeon) _attachableTargets.push_back(target);
        }
    }
    // All cables are reset before any is picked, because connected is what marks a cable as taken
    // in the search below.
    for (SegmentTargetToNeonCable* cable : _cables) cable->ResetCable();
    for (ElectroColorTarget* target : _attachableTargets) {
        const engine::Vec3 point = target->neonCableAttachementPoint ? target->neonCableAttachementPoint->position()
                                                                     : target->node().position();
        SegmentTargetToNeonCable* pick = nullptr;
        float pickDistance = 0.0f;
        for (SegmentTargetToNeonCable* cable : _cables) {
            if (cable->connected) continue;
            const engine::Vec3 base = cable->baseTip ? cable->baseTip->position() : cable->node().position();
            const engine::Vec3 d = base - point;
            // Squared distance is enough for comparing and saves the root.
            const float distance = glm::dot(d, d);
            if (!pick || distance < pickDistance) {
                pick = cable;
                pickDistance = distance;
            }
        }
        if (!pick) {
            engine::Log::Warning("SegmentNeonConnector: " + node().Path() + " has no short cable left for " + target->node().Path());
            // No cable is freed during this loop, so the remaining boxes would find none either.
            break;
        }
        pick->ActivateAndAttachToTarget(target);
    }
}

void SegmentNeonConnector::LitUpAllCables() {
    // Cables that got no box ignore the call.
    for (SegmentTargetToNeonCable* cable : _cables) cable->LitUp();
}

}  // namespace wirecity
