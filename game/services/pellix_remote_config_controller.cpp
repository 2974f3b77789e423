/*
 * Decides the feature switches once per run, then announces the result through RemoteConfigLoaded.
 * Awake either applies a stored override, which Start announces, or begins a wait that Update
 * polls about once a second. The SDK's own event can end that wait early. Both the poll and the
 * event lead to the same apply step, and _resolved lets only the first of them through, so
 * listeners hear one announcement.
 */
#include "game/services/pellix_remote_config_controller.h"

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/scene/container.h"
#include "engine/scene/type_registry.h"
#include "engine/storage/key_value_store.h"
#include "game/platform/publisher_sdk.h"
#include "game/services/pellix_remote_config.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(PellixRemoteConfigController);

namespace {
constexpr const char* kOverrideKey = "overrideTestGroup";
std::string BoolString(bool value) { return engine::BoolText(value); }
}

void PellixRemoteConfigController::Inject(engine::Container& container) {
    _store = &container.Require<engine::KeyValueStore>(*this);
    _sdk = &container.Require<PublisherSdk>(*this);
}

void PellixRemoteConfigController::Awake() {
    if (_store->HasKey(kOverrideKey)) {
        _overridden = true;
        // States are matched to features by position, not by id: with three features, "1;0" gives
        // on, off, off. Reordering the feature list therefore changes what a stored override
        // means.
        const auto parts = engine::Split(_store->GetString(kOverrideKey), ';');
        if (remoteConfigFile) {
            auto& features = remoteConfigFile->configurableFeatures;
            for (size_t i = 0; i < features.size(); ++i) {
                // A part missing from a short override reads as off, like any part but "1".
                const bool on = i < parts.size() && parts[i] == "1";
                remoteConfigFile->SetFeatureState(features[i].featureId, on);
            }
        }
        engine::Log::Info("RemoteConfig: overriden by App");
        return;
    }
    _routineRunning = true;
    _remaining = _timeoutInSeconds;
    // The first check runs at once, so values that are already fetched are applied without
    // waiting. An SDK event arriving after that finds _resolved set and does nothing.
    RunTimeoutStep();
    _sdk->RemoteConfigFetched.Subscribe<&PellixRemoteConfigController::OnRemoteConfigReady>(this);
    _subscribed = true;
}

void PellixRemoteConfigController::Start() {
    // The override was applied in Awake but is announced only here, so components that subscribe
    // in their own Awake hear it. False tells them the values did not come from the SDK.
    if (_overridden) {
        _resolved = true;
        RemoteConfigLoaded.Raise(false);
    }
}

void PellixRemoteConfigController::OnDestroy() {
    // The override path returns from Awake before subscribing, hence the flag.
    if (_subscribed) _sdk->RemoteConfigFetched.Unsubscribe<&PellixRemoteConfigController::OnRemoteConfigReady>(this);
}

void PellixRemoteConfigController::Update(float dt) {
    if (!_routineRunning) return;
    _waitLeft -= dt;
    if (_waitLeft > 0.0f) return;
    // One step at most per frame, and time beyond the second is dropped, so slow frames lengthen
    // the wait rather than skip checks.
    _remaining -= 1.0f;
    RunTimeoutStep();
}

void PellixRemoteConfigController::RunTimeoutStep() {
    // Once settled, by the SDK's event or otherwise, the routine has nothing left to announce.
    if (_resolved) {
        _routineRunning = false;
        return;
    }
    // Tested before the timeout, so values that arrive by the last check still count as fetched.
    // The checks run with 4, 3, 2, 1 and 0 seconds remaining.
    if (_sdk->IsRemoteConfigFetched()) {
        engine::Log::Info("RemoteConfig: Remote ready : " + BoolString(true) +
                          " remaining time: " + engine::FormatNumber(_remaining));
        _routineRunning = false;
        OnRemoteConfigReady(true);
        return;
    }
    if (_remaining <= 0.0f) {
        _routineRunning = false;
        engine::Log::Info("RemoteConfig: OnRemoteConfigTimeout");
        // Set before the event is raised, so a late SDK answer cannot apply the values or announce
        // them a second time.
        _resolved = true;
        // Even on timeout each key is looked up; one for which the SDK has no text keeps its
        // authored state.
        ApplyRemoteConfiguration();
        engine::Log::Info("RemoteConfig: Remote Configuration applied on timeout!");
        RemoteConfigLoaded.Raise(false);
        return;
    }
    _waitLeft = 1.0f;
}

void PellixRemoteConfigController::OnRemoteConfigReady(bool isReady) {
    if (_resolved) return;
    engine::Log::Info("RemoteConfig: OnRemoteConfigReady - " + BoolString(isReady));
    _resolved = true;
    ApplyRemoteConfiguration();
    engine::Log::Info("RemoteConfig: Remote Configuration applied succesfully!");
    RemoteConfigLoaded.Raise(true);
}

void PellixRemoteConfigController::ApplyRemoteConfiguration() {
    if (!remoteConfigFile) {
        engine::Log::Info(
            "RemoteConfig: Remote Config File is missing. Please create and provide remote config file to the "
            "controller.");
        return;
    }
    for (auto& feature : remoteConfigFile->configurableFeatures) {
        const bool value = GetBool(feature.featureId, feature.featureState);
        // Only the state changes, never the list's size, so the loop stays valid. Among duplicate
        // ids with no remote value, the first authored state wins, because it is copied to the
        // others before their turn comes.
        remoteConfigFile->SetFeatureState(feature.featureId, value);
    }
}

bool PellixRemoteConfigController::GetBool(std::string_view key, bool defaultVal) const {
    engine::Log::Info("SetDefaultConfig:: Enter");
    const std::string value = _sdk->GetRemoteString(key);
    const std::string k(key);
    if (value.empty()) {
        engine::Log::Warning("Can't find remote value for key " + k + ", returning default value (" +
                             BoolString(defaultVal) + ")");
        return defaultVal;
    }
    // Case and surrounding spaces don't matter for the words: " True " reads as true. Text such as
    // "yes" or "2" falls through to the default.
    const std::string word = engine::ToLower(engine::Trim(value));
    if (word == "true" || word == "false") {
        const bool result = word == "true";
        engine::Log::Info("Returning remote bool value : " + k + " , " + BoolString(result));
        return result;
    }
    if (value == "1" || value == "0") {
        engine::Log::Info("Returning remote string value : " + k + " , " + value);
        return value == "1";
    }
    engine::Log::Warning("Can't parse remote value " + value + " for key " + k + ", returning default value (" +
                         BoolString(defaultVal) + ")");
    engine::Log::Info("SetDefaultConfig:: Exit: Key = " + k + " Value =" + BoolString(defaultVal));
    return defaultVal;
}

}  // namespace wirecity
