#pragma once

namespace engine {

// Size of the window's drawing area in pixels, as the window last set it. Headless runs keep the
// portrait reference size, so interface coordinates map one to one onto pixels.
struct Screen {
    static inline int width = 1080;
    static inline int height = 1920;

    static void Set(int w, int h) {
        width = w > 0 ? w : 1;
        height = h > 0 ? h : 1;
    }
    static void Reset() { Set(1080, 1920); }
};

}  // namespace engine
