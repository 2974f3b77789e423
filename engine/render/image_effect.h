#pragma once
#include "engine/scene/component.h"

namespace engine {

class RenderPipeline;
class RenderTexture;

// A full-screen effect on a camera's node: once per frame, after the camera has drawn into
// source, it must fill destination (nullptr: the screen) through the pipeline's Blit.
// Effects on one camera run in component order, each one's output the next one's source.
class ImageEffect : public Component {
public:
    virtual void OnRenderImage(RenderPipeline& pipeline, RenderTexture& source, RenderTexture* destination) = 0;
};

}  // namespace engine
