#pragma once
#include "engine/scene/component.h"

namespace engine {
class Button;
}

namespace wirecity {

class PublisherSdk;

// A button that claims a completion, plainly or for a rewarded video; the video's button takes
// taps only while a video is ready. Each kind of completion raises its own request.
class ClaimButton : public engine::Component {
public:
    bool multiplied = false;

    void Reflect(engine::FieldVisitor& v) override { v("multiplied", multiplied); }

    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

protected:
    virtual void RaiseClaim(bool multiplied) = 0;

private:
    void OnClick() { RaiseClaim(multiplied); }
    engine::Button* _button = nullptr;
    PublisherSdk* _sdk = nullptr;
};

}  // namespace wirecity
