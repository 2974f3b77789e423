/*
 * Builds a one-line summary of the version and switches and puts it on a label, swapping it for
 * the group name while an override is announced.
 */
#include "game/services/pellix_remote_version_label.h"

#include "engine/app/device.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/label.h"
#include "game/debug/debug_control_panel.h"
#include "game/services/pellix_remote_config.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(PellixRemoteVersionLabel);

void PellixRemoteVersionLabel::Awake() {
    _label = GetComponent<engine::Label>();
    Show(GeneratedText());
    DebugControlPanel::ABTestGroupOverriden.Subscribe<&PellixRemoteVersionLabel::OnABTestGroupOverriden>(this);
}

void PellixRemoteVersionLabel::OnDestroy() {
    DebugControlPanel::ABTestGroupOverriden.Unsubscribe<&PellixRemoteVersionLabel::OnABTestGroupOverriden>(this);
}

void PellixRemoteVersionLabel::OnABTestGroupOverriden(const std::string& groupName) {
    // An empty name rebuilds the text from the states as they are now, not from the text shown
    // before.
    Show(groupName.empty() ? GeneratedText() : "OVERRIDEN: v." + engine::Device::Version() + " - " + groupName);
}

void PellixRemoteVersionLabel::Show(std::string text) {
    _text = std::move(text);
    // The text is stored first, so text() answers even on an object without a label.
    if (_label) _label->text = _text;
}

std::string PellixRemoteVersionLabel::GeneratedText() const {
    std::string states;
    if (configFile) {
        for (const auto& feature : configFile->configurableFeatures) {
            // The dot goes before each digit but the first: on, off, on gives "1.0.1". Without a
            // config file or features, the text ends after the dash.
            if (!states.empty()) states += ".";
            states += feature.featureState ? "1" : "0";
        }
    }
    return "v." + engine::Device::Version() + " - " + states;
}

}  // namespace wirecity
