#pragma once
#include <string>
#include <string_view>

#include "engine/scene/component.h"
#include "game/services/pellix_remote_config.h"
#include "game/flow/events/event.h"

namespace engine {
class KeyValueStore;
}

namespace wirecity {

class PublisherSdk;

// Settles the remote feature switches at boot: from a stored debug override, from the SDK's
// remote values, or from the authored defaults when the SDK stays silent for four seconds.
class PellixRemoteConfigController final : public engine::Component {
public:
    static inline Event<bool> RemoteConfigLoaded{"PellixRemoteConfigController.RemoteConfigLoaded"};

    PellixRemoteConfig* remoteConfigFile = nullptr;

    void Reflect(engine::FieldVisitor& v) override { v("remoteConfigFile", remoteConfigFile); }
    void Inject(engine::Container& container) override;
    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    void OnDestroy() override;

    // One remote switch: the SDK's text read as true/false or 1/0, else defaultVal.
    bool GetBool(std::string_view key, bool defaultVal) const;

private:
    void OnRemoteConfigReady(bool isReady);
    void RunTimeoutStep();
    void ApplyRemoteConfiguration();

    engine::KeyValueStore* _store = nullptr;
    PublisherSdk* _sdk = nullptr;
    bool _resolved = false;
    bool _overridden = false;
    bool _subscribed = false;
    bool _routineRunning = false;
    float _remaining = 0.0f;
    float _waitLeft = 0.0f;
    static constexpr float _timeoutInSeconds = 4.0f;
};

}  // namespace wirecity
