#pragma once

namespace engine {

// Frame timing of the running game, as the frame loop last set it.
struct Time {
    static inline float deltaTime = 0.0f;          // scaled frame time
    static inline float unscaledDeltaTime = 0.0f;  // real frame time
    static inline float time = 0.0f;               // scaled game time since start
    static inline float fixedDeltaTime = 0.02f;    // physics step
    static inline float timeScale = 1.0f;
    static inline bool paused = false;  // game time stands still; real time runs on
    static inline int frameCount = 0;
    static inline int targetFrameRate = 60;

    static void Reset() {
        deltaTime = unscaledDeltaTime = time = 0.0f;
        fixedDeltaTime = 0.02f;
        timeScale = 1.0f;
        paused = false;
        frameCount = 0;
        targetFrameRate = 60;
    }
};

}  // namespace engine
