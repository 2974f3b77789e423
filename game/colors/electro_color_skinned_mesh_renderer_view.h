#pragma once
#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "game/colors/electro_color_connector.h"
#include "game/colors/electro_color_type.h"

namespace wirecity {

class ElectroColorConfig;

// Repaints the skinned tube on its node in the colour its connector last received.
class ElectroColorSkinnedMeshRendererView final : public engine::Component {
public:
    ElectroColorConnector* attachedConnector = nullptr;
    ElectroColorType type = ElectroColorType::None;

    void Reflect(engine::FieldVisitor& v) override {
        v("attachedConnector", attachedConnector);
        v("type", type);
    }

    void Awake() override;
    void OnDestroy() override;

private:
    void OnColorChanged(ElectroColorConfig* color);

    engine::Renderer* _renderer = nullptr;
    ElectroColorConnector* _subscribed = nullptr;
};

}  // namespace wirecity
