#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace engine {

// A real-time run that cannot open its window.
class WindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The game's SDL2 window with its OpenGL 3.3 core context: resizable, F11 between a window and
// the full screen. Headless runs make none.
class Window {
public:
    // width or height 0: the full screen (a 540 x 960 window where the video driver has no
    // screen, as the offscreen one). nullptr with the reason in error if it cannot be opened.
    static std::unique_ptr<Window> Open(const std::string& title, int width, int height, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles every pending event: resizes, F11, closing; each event is then handed on.
    void PollEvents(const std::function<void(const SDL_Event&)>& forward);
    bool closeRequested() const { return _closeRequested; }
    void ToggleFullscreen();
    bool fullscreen() const;

    // The size drawn into, in pixels.
    int width() const;
    int height() const;
    void Present();

private:
    Window() = default;
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    bool _closeRequested = false;
};

}  // namespace engine
