#pragma once
#include "engine/scene/component.h"

namespace wirecity {

// The post that carries a sign; the city hides it where signs hang on its parcels.
class NeonPole final : public engine::Component {};

}  // namespace wirecity
