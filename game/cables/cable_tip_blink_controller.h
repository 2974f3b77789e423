#pragma once
#include "engine/scene/component.h"

namespace engine {
class KeyValueStore;
class Renderer;
}  // namespace engine

namespace wirecity {

class AttachementPoint;
class CableTipView;

// Makes a tip's mesh blink while the tip is held, or while a dragged tip is about to plug
// into this tip's own socket.
class CableTipBlinkController final : public engine::Component {
public:
    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnDestroy() override;

    void ToggleBlinking(bool shouldBlink);
    bool grabbed() const { return _grabbed; }

private:
    void OnCablePickedUp(CableTipView* tip);
    void OnCableReleased(CableTipView* tip);
    void OnApprochedAttachementPointChanged(AttachementPoint* point);

    engine::KeyValueStore* _store = nullptr;
    engine::Renderer* _meshRenderer = nullptr;
    AttachementPoint* _parentAttachementPoint = nullptr;
    CableTipView* _parentCableTip = nullptr;
    bool _grabbed = false;
    bool _listening = false;
};

}  // namespace wirecity
