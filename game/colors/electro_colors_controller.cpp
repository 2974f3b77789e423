/*
 * Gathers network changes during a frame and recomputes colours once at its end. Joins, losses and
 * source switches lead to RefreshElectroColors, which clears the pending colours and sets a flag;
 * OnEndOfFrame sees the flag and runs Recalculate. That has the sources flood their colours,
 * settles each connector of the current segment through the config, and finally asks for the
 * targets to be checked.
 */
#include "game/colors/electro_colors_controller.h"

#include "engine/scene/container.h"
#include "engine/scene/type_registry.h"
#include "game/colors/electro_color_connector.h"
#include "game/colors/electro_color_source_switcher.h"
#include "game/colors/electro_colors_config.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_controller.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(ElectroColorsController);

void ElectroColorsController::Inject(engine::Container& container) {
    _config = &container.Require<ElectroColorsConfig>(*this);
}

void ElectroColorsController::Awake() {
    // These events are static and outlive the component, so each subscription here needs its match
    // in OnDestroy.
    SegmentsController::SegmentStarted.Subscribe<&ElectroColorsController::OnSegmentStarted>(this);
    SegmentsController::SegmentsSpawned.Subscribe<&ElectroColorsController::OnSegmentsSpawned>(this);
    ElectroColorConnector::ConnectionEstablished.Subscribe<&ElectroColorsController::RefreshElectroColors>(this);
    ElectroColorConnector::ConnectionLost.Subscribe<&ElectroColorsController::RefreshElectroColors>(this);
    ElectroColorSourceSwitcher::ColorSwitched.Subscribe<&ElectroColorsController::RefreshElectroColors>(this);
}

void ElectroColorsController::OnDestroy() {
    SegmentsController::SegmentStarted.Unsubscribe<&ElectroColorsController::OnSegmentStarted>(this);
    SegmentsController::SegmentsSpawned.Unsubscribe<&ElectroColorsController::OnSegmentsSpawned>(this);
    ElectroColorConnector::ConnectionEstablished.Unsubscribe<&ElectroColorsController::RefreshElectroColors>(this);
    ElectroColorConnector::ConnectionLost.Unsubscribe<&ElectroColorsController::RefreshElectroColors>(this);
    ElectroColorSourceSwitcher::ColorSwitched.Unsubscribe<&ElectroColorsController::RefreshElectroColors>(this);
}

void ElectroColorsController::OnSegmentStarted(SegmentView* segment, int) {
    // Points at the segment's own list instead of a copy, so changes the segment makes to it are
    // seen here. A null segment switches refreshing off.
    _colorConnectorsOnStage = segment ? &segment->GetConnectorsInSegment() : nullptr;
    RefreshElectroColors();
}

// A new build destroys the old segments at the end of this frame; their connectors must not be
// computed after that. The next SegmentStarted names the new current segment.
void ElectroColorsController::OnSegmentsSpawned(const std::vector<SegmentView*>&) {
    _colorConnectorsOnStage = nullptr;
}

void ElectroColorsController::RefreshElectroColors() {
    // Without a segment no new recalculation is asked for, but one already pending still runs and
    // raises both requests.
    if (!_colorConnectorsOnStage) return;
    // Colours left from an earlier flood would otherwise be counted together with the new ones.
    for (ElectroColorConnector* connector : *_colorConnectorsOnStage) connector->ClearPendingColors();
    // Three changes in one frame clear three times but recompute once.
    _recalculationPending = true;
}

void ElectroColorsController::OnEndOfFrame() {
    if (_recalculationPending) Recalculate();
}

void ElectroColorsController::Recalculate() {
    // Reset first, so that a request made by a handler during this pass is kept for the next
    // OnEndOfFrame.
    _recalculationPending = false;
    // The sources flood during this call, so the pending colours are complete before the loop
    // reads them. A connector reached by red and by blue then holds both.
    RequestElectroColorsCalculation.Raise();
    if (_colorConnectorsOnStage) {
        // ColorChanged handlers may destroy objects, but removal waits for the end of the frame,
        // so the list stays as it is while it is walked.
        const std::vector<ElectroColorConnector*>& connectors = *_colorConnectorsOnStage;
        for (size_t i = 0; i < connectors.size(); ++i) {
            ElectroColorConnector* connector = connectors[i];
            // A connector that nothing reached still gets a result, "Black", and so loses its old
            // colour. With four or more colours the optional is empty and the connector is left
            // alone.
            if (auto color = _config->GetColorForArrivedColors(connector->GetPendingColors())) {
                connector->ApplyColor(*color);
            }
        }
    }
    // Raised after the whole loop, so that listeners judge settled colours and not a half-updated
    // segment.
    RequestTargetsCheck.Raise();
}

}  // namespace wirecity
