#pragma once
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/ui/image.h"

namespace wirecity {

class CityStructureData;

// One slot of the city's progress bar: how full its parcel is, a star once it is complete, and
// the connector to the next slot. Slots past the city's parcels hide.
class ParcelProgressWidget final : public engine::Component {
public:
    int parcelIndex = 0;
    engine::Image* progressBar = nullptr;
    engine::Node* starUnlit = nullptr;
    engine::Node* starLit = nullptr;
    engine::Node* connector = nullptr;

    void Reflect(engine::FieldVisitor& v) override {
        v("parcelIndex", parcelIndex);
        v("progressBar", progressBar);
        v("starUnlit", starUnlit);
        v("starLit", starLit);
        v("connector", connector);
    }

    void Awake() override;
    void OnDestroy() override;

    // The fill of a slot holding entry signs with collected of them won: a started parcel shows
    // between the two bounds until it is full.
    static float FillAmount(int collected, int entry);

private:
    void OnCityProgressChanged(int neonsUnlocked, CityStructureData* cityData);

    static constexpr float _minProgressFill = 0.15f;
    static constexpr float _maxProgressFill = 0.85f;
};

}  // namespace wirecity
