/*
 * Gathers the connectors below its node in Awake and joins them all permanently to each other in
 * Start.
 */
#include "game/colors/electro_color_hard_connector.h"

#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "game/colors/electro_color_connector.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(ElectroColorHardConnector);

void ElectroColorHardConnector::Awake() {
    _connectorsToHardConnect = node().GetComponentsInChildren<ElectroColorConnector>(true);
}

void ElectroColorHardConnector::Start() {
    for (ElectroColorConnector* a : _connectorsToHardConnect) {
        // HardAttachConnector records one side only, so each pair is visited in both orders: three
        // connectors take six calls.
        for (ElectroColorConnector* b : _connectorsToHardConnect) {
            if (a != b) a->HardAttachConnector(b);
        }
    }
}

}  // namespace wirecity
