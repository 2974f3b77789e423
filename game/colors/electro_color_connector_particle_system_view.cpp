/*
 * Plays a particle burst when the socket above this component is attached or detached. The attach
 * and detach events only set a flag, and OnEndOfFrame turns the flag into a single Play, while
 * colour changes of the socket's connector update the particle colour on their own path. Waiting
 * for the end of the frame lets a colour that arrives after the attach event still tint the burst.
 */
#include "game/colors/electro_color_connector_particle_system_view.h"

#include "engine/render/particle_system.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "game/cables/attachement_point.h"
#include "game/colors/electro_color_config.h"
#include "game/colors/electro_color_connector.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(ElectroColorConnectorParticleSystemView);

void ElectroColorConnectorParticleSystemView::Awake() {
    _particleSystem = GetComponent<engine::ParticleSystem>();
    _parentAttachementPoint = GetComponentInParent<AttachementPoint>();
    AttachementPoint::Attached.Subscribe<&ElectroColorConnectorParticleSystemView::OnAttachedOrDetached>(this);
    AttachementPoint::Detached.Subscribe<&ElectroColorConnectorParticleSystemView::OnAttachedOrDetached>(this);
    // Read once here; without a parent point or connector no colour changes are heard.
    _connector = _parentAttachementPoint ? _parentAttachementPoint->assosiatedConnector : nullptr;
    if (_connector) _connector->ColorChanged.Subscribe<&ElectroColorConnectorParticleSystemView::OnColorChanged>(this);
}

void ElectroColorConnectorParticleSystemView::OnDestroy() {
    AttachementPoint::Attached.Unsubscribe<&ElectroColorConnectorParticleSystemView::OnAttachedOrDetached>(this);
    AttachementPoint::Detached.Unsubscribe<&ElectroColorConnectorParticleSystemView::OnAttachedOrDetached>(this);
    if (_connector) _connector->ColorChanged.Unsubscribe<&ElectroColorConnectorParticleSystemView::OnColorChanged>(this);
    _connector = nullptr;
}

void ElectroColorConnectorParticleSystemView::OnAttachedOrDetached(AttachementPoint* point) {
    // The events are shared by all attachment points, so reports about other sockets are filtered
    // out.
    if (point && point == _parentAttachementPoint) _triggerScheduled = true;
}

void ElectroColorConnectorParticleSystemView::OnColorChanged(ElectroColorConfig* color) {
    _currentColor = color;
    // A null colour is remembered as current, but the particles keep their last tint, so a burst
    // on losing power still has a colour.
    if (_particleSystem && color) _particleSystem->startColor = color->particlesColor;
}

void ElectroColorConnectorParticleSystemView::OnEndOfFrame() {
    if (!_triggerScheduled) return;
    _triggerScheduled = false;
    if (_particleSystem) _particleSystem->Play();
}

}  // namespace wirecity
