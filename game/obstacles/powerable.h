#pragma once

namespace wirecity {

// Something on a board that runs while power reaches it.
class IPowerable {
public:
    virtual ~IPowerable() = default;
    virtual void TogglePower(bool isPowered) = 0;
};

}  // namespace wirecity
