#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/scene/component.h"
#include "game/colors/electro_color_config.h"
#include "game/flow/events/event.h"

namespace wirecity {

class SegmentView;

// Where power enters and leaves an object. Joined connectors share the colours that reach them;
// permanent joins hold an object together, temporary ones come and go with plugged sockets.
class ElectroColorConnector final : public engine::Component {
public:
    static inline Event<> ConnectionEstablished{"ElectroColorConnector.ConnectionEstablished"};
    static inline Event<> ConnectionLost{"ElectroColorConnector.ConnectionLost"};

    // Raised on every applied colour, changed or not.
    Event<ElectroColorConfig*> ColorChanged;

    void OnDestroy() override;

    void ConnectColor(ElectroColorConfig* newColor);
    void ApplyColor(ElectroColorConfig* finalColor);
    void AttachConnector(ElectroColorConnector* other);
    void DetachConnector(ElectroColorConnector* other);
    void HardAttachConnector(ElectroColorConnector* other);
    void HardConnectColor(ElectroColorConfig* newColor);

    void ClearPendingColors() { _pendingCount = 0; }
    // In the order the colours arrived, each once. Only the first four are kept: four or more
    // colours all leave the connector as it was.
    std::span<ElectroColorConfig* const> GetPendingColors() const { return {_pendingColors.data(), _pendingCount}; }
    const std::vector<ElectroColorConnector*>& GetAttachedConnectors() const { return _attachedConnectors; }
    ElectroColorConfig* GetCurrentColor() const { return _currentColor; }
    bool IsAttached() const { return !_attachedConnectors.empty(); }
    bool IsHardAttachedTo(const ElectroColorConnector* other) const;

private:
    friend class ElectroColorSource;
    friend class SegmentView;

    ElectroColorConfig* _currentColor = nullptr;
    static constexpr size_t kPendingKept = 4;
    // Kept inside the connector, so a flood over a large network touches no further memory.
    std::array<ElectroColorConfig*, kPendingKept> _pendingColors{};
    size_t _pendingCount = 0;
    std::vector<ElectroColorConnector*> _attachedConnectors;
    std::vector<ElectroColorConnector*> _hardAttachedConnectors;
    bool _hardConnectedColor = false;
    // The last flood that reached this connector; a flood marks instead of keeping a lookup set.
    uint64_t _floodMark = 0;
    SegmentView* _segment = nullptr;  // the segment that counts this connector as its own
};

}  // namespace wirecity
