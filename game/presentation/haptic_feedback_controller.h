/*
 * Declares the data and the component behind the game's vibrations. The installer registers the
 * config asset in the container, the controller resolves it from there in Inject, and its handlers
 * read their patterns from it. The controller's private fields fall into three groups: injected
 * pointers, flags that mirror what the events last reported, and timers that Update moves on.
 */
#pragma once
#include <optional>
#include <vector>

#include "engine/data/asset.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"
#include "game/platform/haptics.h"

namespace engine {
class KeyValueStore;
}

namespace wirecity {

class AttachementPoint;
class CableTipView;
class DistrictConfig;
class ParcelView;
class PublisherSdk;
class SegmentView;

// Which pattern each event plays, how often unforced patterns may come, and when the light
// impacts of a won stage's sign fall.
class HapticFeedbackConfig final : public engine::Asset {
public:
    // Measured in the same unit as Update's dt. At zero the timer never holds anything back, so
    // unforced patterns play as often as they are asked for.
    float minimumHapticInterval = 0.2f;
    HapticPattern stageFailure = HapticPattern::Failure;
    HapticPattern segmentCompleted = HapticPattern::Success;
    HapticPattern cableGrabbed = HapticPattern::LightImpact;
    HapticPattern cableConnected = HapticPattern::MediumImpact;
    HapticPattern cableDisconnected = HapticPattern::HeavyImpact;
    HapticPattern cableDamaged = HapticPattern::LightImpact;
    HapticPattern uiButtonPressed = HapticPattern::Selection;
    HapticPattern neonAnimation = HapticPattern::LightImpact;
    HapticPattern cityFinished = HapticPattern::Success;
    HapticPattern districtFinished = HapticPattern::Success;
    HapticPattern cityParticlesFired = HapticPattern::LightImpact;
    // Times since the win, not gaps: 0.5 and 0.7 put the second impact 0.2 after the first. Left
    // empty, a won stage gets no taps from the sequence.
    std::vector<float> neonInitialLightUpHapticDelays;

    // Hands each field to the visitor under a name. A new field needs its own line here, or the
    // visitor does not see it.
    void Reflect(engine::FieldVisitor& v) override {
        v("minimumHapticInterval", minimumHapticInterval);
        v("stageFailure", stageFailure);
        v("segmentCompleted", segmentCompleted);
        v("cableGrabbed", cableGrabbed);
        v("cableConnected", cableConnected);
        v("cableDisconnected", cableDisconnected);
        v("cableDamaged", cableDamaged);
        v("uiButtonPressed", uiButtonPressed);
        v("neonAnimation", neonAnimation);
        v("cityFinished", cityFinished);
        v("districtFinished", districtFinished);
        v("cityParticlesFired", cityParticlesFired);
        v("neonInitialLightUpHapticDelays", neonInitialLightUpHapticDelays);
    }
};

// Must have run before the controller's Inject, which looks the config up in the same container.
class HapticFeedbackInstaller final : public engine::Installer {
public:
    HapticFeedbackConfig* hapticFeedbackConfig = nullptr;

    void Reflect(engine::FieldVisitor& v) override { v("hapticFeedbackConfig", hapticFeedbackConfig); }
    void InstallBindings(engine::Container& container) override {
        // With no asset assigned nothing is registered; the controller then logs a warning in
        // Awake and plays nothing.
        if (hapticFeedbackConfig) container.Register(*hapticFeedbackConfig);
    }
};

// Vibrates on game events through the device's haptics. Unforced patterns keep a minimum
// interval so frequent events do not buzz on; important ones force their way through.
class HapticFeedbackController final : public engine::Component {
public:
    void Inject(engine::Container& container) override;
    void Awake() override;
    void Update(float dt) override;
    void OnDestroy() override;

    // The only place a pattern is played.
    void TriggerHaptics(HapticPattern pattern, bool force);
    // Reports the player's switch alone; it stays true during a pause, when no pattern plays.
    bool currentlyActive() const { return _currentlyActive; }

private:
    void OnStageFinished(int stageId, bool success);
    void OnSegmentFinished(SegmentView* segment, int index);
    void OnAttached(AttachementPoint* point);
    void OnDetached(AttachementPoint* point);
    void OnCablePickedUp(CableTipView* tip);
    void OnNeonAnimationProgressed();
    void OnRequestHapticFeedback();
    void OnHapticsToggled(bool value);
    void OnPauseGameAudioRequested(bool pause);
    // Only records the state. Update does the playing, so the pattern repeats until the event
    // reports false.
    void OnCuttingInProgress(bool isBeingCut) { _damagedCableHapticActive = isBeingCut; }
    // While this flag is set, progress of the neon animation gives no taps.
    void OnCityShown(DistrictConfig*) { _showingCity = true; }
    void OnCityHidden(DistrictConfig*) { _showingCity = false; }
    void OnCityComplete(int cityId);
    void OnParcelComplete(ParcelView* parcel);
    void OnCityParticlesFired();

    HapticFeedbackConfig* _config = nullptr;
    Haptics* _haptics = nullptr;
    engine::KeyValueStore* _store = nullptr;
    PublisherSdk* _sdk = nullptr;
    // False until Awake reads the switch, so a call to TriggerHaptics before that plays nothing.
    bool _currentlyActive = false;
    bool _damagedCableHapticActive = false;
    // What is left of the minimum interval; above zero it holds back unforced patterns.
    float _hapticTimer = 0.0f;
    // Time since the win, advanced only while the index below holds a value.
    float _neonInitialHapticsTimer = 0.0f;
    std::optional<size_t> _neonInitialHapticsIndex;  // none while no light-up sequence runs
    bool _hapticsPaused = false;
    bool _showingCity = false;
};

}  // namespace wirecity
