#include "game/services/pellix_remote_version_label.h"

#include "engine/app/device.h"
#include "engine/scene/type_registry.h"
#include "game/services/pellix_remote_config.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(PellixRemoteVersionLabel);

void PellixRemoteVersionLabel::Awake() { _text = GeneratedText(); }

void PellixRemoteVersionLabel::OnABTestGroupOverriden(const std::string& groupName) {
    _text = groupName.empty() ? GeneratedText() : "OVERRIDEN: v." + engine::Device::Version() + " - " + groupName;
}

std::string PellixRemoteVersionLabel::GeneratedText() const {
    std::string states;
    if (configFile) {
        for (const auto& feature : configFile->configurableFeatures) {
            if (!states.empty()) states += ".";
            states += feature.featureState ? "1" : "0";
        }
    }
    return "v." + engine::Device::Version() + " - " + states;
}

}  // namespace wirecity
