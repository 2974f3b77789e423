/*
 * Keeps the joins between connectors and the colours waiting at each one. Colours gather through
 * ConnectColor, and ApplyColor makes the chosen one current and tells listeners. Permanent joins
 * appear in both lists and temporary ones only in the attached list; the difference decides what
 * may be detached and which losses are reported. Each call records one side only, so a mutual join
 * takes a call on both connectors.
 */
#include "game/colors/electro_color_connector.h"

#include <algorithm>

#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "game/flow/segment_view.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(ElectroColorConnector);

namespace {

template <class T>
bool Contains(const std::vector<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

template <class T>
bool Remove(std::vector<T*>& list, const T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

}  // namespace

void ElectroColorConnector::OnDestroy() {
    // Nobody may keep a join to a connector that is gone; losing a plugged join is a real
    // separation and is reported like one.
    bool lostTemporaryJoin = false;
    for (ElectroColorConnector* other : _attachedConnectors) {
        if (!Contains(_hardAttachedConnectors, other)) lostTemporaryJoin = true;
        // Reaches only connectors listed here, which is why joins must be recorded on both sides.
        Remove(other->_attachedConnectors, this);
        Remove(other->_hardAttachedConnectors, this);
    }
    _attachedConnectors.clear();
    _hardAttachedConnectors.clear();
    if (_segment) _segment->ForgetConnector(this);
    _segment = nullptr;
    // Raised last and once, when the lists are already clean, so listeners find no trace of this
    // connector in its former neighbours.
    if (lostTemporaryJoin) ConnectionLost.Raise();
}

// Arrivals A, B, A leave two pending colours. A connector with a fixed colour gathers none.
void ElectroColorConnector::ConnectColor(ElectroColorConfig* newColor) {
    if (_hardConnectedColor || _pendingCount == kPendingKept) return;
    const auto pending = GetPendingColors();
    if (std::find(pending.begin(), pending.end(), newColor) != pending.end()) return;
    _pendingColors[_pendingCount++] = newColor;
}

void ElectroColorConnector::ApplyColor(ElectroColorConfig* finalColor) {
    if (_hardConnectedColor) return;
    _currentColor = finalColor;
    ColorChanged.Raise(finalColor);
}

void ElectroColorConnector::AttachConnector(ElectroColorConnector* other) {
    if (!other || other == this || Contains(_attachedConnectors, other)) return;
    _attachedConnectors.push_back(other);
    ConnectionEstablished.Raise();
}

// Permanent joins are refused, and the event is raised only if a join was really removed.
void ElectroColorConnector::DetachConnector(ElectroColorConnector* other) {
    if (Contains(_hardAttachedConnectors, other) || !Remove(_attachedConnectors, other)) return;
    ConnectionLost.Raise();
}

// Also turns an existing temporary join into a permanent one. No event is raised, unlike in
// AttachConnector.
void ElectroColorConnector::HardAttachConnector(ElectroColorConnector* other) {
    if (!other || other == this) return;
    if (!Contains(_hardAttachedConnectors, other)) _hardAttachedConnectors.push_back(other);
    if (!Contains(_attachedConnectors, other)) _attachedConnectors.push_back(other);
}

void ElectroColorConnector::HardConnectColor(ElectroColorConfig* newColor) {
    // ApplyColor ignores a fixed connector, so the lock is lifted for this one call; afterwards
    // only another HardConnectColor can change the colour.
    _hardConnectedColor = false;
    ApplyColor(newColor);
    _hardConnectedColor = true;
}

bool ElectroColorConnector::IsHardAttachedTo(const ElectroColorConnector* other) const {
    return Contains(_hardAttachedConnectors, other);
}

}  // namespace wirecity
