/*
 * Registers SegmentSolution as a component and names the fields of its moves for the engine's
 * visitors.
 */
#include "game/levels/segment_solution.h"

#include "engine/scene/type_registry.h"
#include "game/cables/attachement_point.h"
#include "game/cables/cable_tip_view.h"
#include "game/colors/electro_color_config.h"
#include "game/colors/electro_color_source.h"
#include "game/obstacles/powered_obstacle_moving.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(SegmentSolution);

// A field added to SolutionMove needs a line here too, or visitors never see it.
void SolutionMove::Reflect(engine::FieldVisitor& v) {
    v("tip", tip);
    v("socket", socket);
    v("release", release);
    v("waitForSource", waitForSource);
    v("waitForColor", waitForColor);
    v("stopSlider", stopSlider);
    v("stopAt", stopAt);
}

}  // namespace wirecity
