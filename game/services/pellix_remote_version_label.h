#pragma once
#include <string>

#include "engine/scene/component.h"
#include "game/services/pellix_remote_config.h"

namespace engine {
class Label;
}

namespace wirecity {

// Shows the version and the feature states, "v.1.0 - 1.0.1", or the forced debug group, on the
// label of its object.
class PellixRemoteVersionLabel final : public engine::Component {
public:
    PellixRemoteConfig* configFile = nullptr;

    void Reflect(engine::FieldVisitor& v) override { v("configFile", configFile); }
    void Awake() override;
    void OnDestroy() override;

    const std::string& text() const { return _text; }
    // A forced debug group, or "" when the override is cleared.
    void OnABTestGroupOverriden(const std::string& groupName);

private:
    std::string GeneratedText() const;
    void Show(std::string text);

    engine::Label* _label = nullptr;
    std::string _text;
};

}  // namespace wirecity
