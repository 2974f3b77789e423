/*
 * Turns a direction into a rotation through CableLayout, keeping that include out of the header.
 */
#include "tests/game/cables/cable_test_support.h"

#include "game/cables/cable_layout.h"

namespace wirecity::testing {

engine::Quat CableScene::LookAlong(const engine::Vec3& forward) { return CableLayout::LookRotation(forward); }

}  // namespace wirecity::testing
