#pragma once
#include "engine/scene/component.h"

namespace wirecity {

// Holds the sign below it as pictures of it show it: every part fully lit and still, without its
// pole. Collection pictures of the signs are rendered this way.
class NeonSignPicture final : public engine::Component {
public:
    void Start() override;
};

}  // namespace wirecity
