/*
 * Destroys the whole node, not just the component, as soon as it starts.
 */
#include "game/presentation/segment_debug_frame_view.h"

#include "engine/scene/scene.h"
#include "engine/scene/type_registry.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(SegmentDebugFrameView);

void SegmentDebugFrameView::Start() { scene().Destroy(node()); }

}  // namespace wirecity
