#pragma once
#include "engine/scene/component.h"

namespace engine {
class KeyValueStore;
class Renderer;
}  // namespace engine

namespace wirecity {

class AttachementPoint;

// Makes a socket's mesh blink while a dragged tip is about to take that socket.
class AttachementPointBlinkController final : public engine::Component {
public:
    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnDestroy() override;

    void ToggleBlinking(bool shouldBlink);

private:
    void OnClosestAttachementPointChanged(AttachementPoint* point);

    engine::KeyValueStore* _store = nullptr;
    engine::Renderer* _meshRenderer = nullptr;
    AttachementPoint* _parentAttachementPoint = nullptr;
    bool _listening = false;
};

}  // namespace wirecity
