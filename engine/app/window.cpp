/*
 * Opens an SDL window with an OpenGL context and turns SDL's event queue into a close flag, a
 * fullscreen toggle and calls to the caller's handler. Open builds the window and context as a
 * pair, and the other methods rely on the SDL window it stored. The size is asked of SDL at each
 * call, so it follows resizes and toggles without any state here.
 */
#include "engine/app/window.h"

#include <SDL.h>

#include "engine/core/log.h"

namespace engine {

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no video: ") + SDL_GetError();
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool offscreen = driver && std::string_view(driver) == "offscreen";
    // Without high-DPI drawables the pointer's window coordinates are the drawing's pixels.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
    // One missing size replaces both: 800 x 0 becomes 540 x 960, not 800 x 960.
    if (width <= 0 || height <= 0) {
        width = 540;
        height = 960;
        if (!offscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    std::unique_ptr<Window> w(new Window());
    // Edges are smoother with multisampling; not every driver offers it.
    for (int samples : {4, 0}) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        w->_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (!w->_window) continue;
        w->_context = SDL_GL_CreateContext(w->_window);
        if (w->_context) break;
        // The sample count belongs to the window's pixel format, so the next try needs a new
        // window. Clearing the pointer keeps the destructor from destroying this one again.
        SDL_DestroyWindow(w->_window);
        w->_window = nullptr;
    }
    if (!w->_window || !w->_context) {
        error = std::string("no OpenGL 3.3 window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Asks Present to wait for the screen's refresh; this acts on the current context, the one
    // just created.
    SDL_GL_SetSwapInterval(1);
    Log::Info("Window " + std::to_string(w->width()) + "x" + std::to_string(w->height()) + " on " +
              (driver ? driver : "unknown video"));
    return w;
}

Window::~Window() {
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::PollEvents(const std::function<void(const SDL_Event&)>& forward) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) _closeRequested = true;
        // Ignoring key repeats keeps a held F11 from flipping the mode back and forth.
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && e.key.repeat == 0) ToggleFullscreen();
        if (forward) forward(e);
    }
}

bool Window::fullscreen() const { return (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void Window::ToggleFullscreen() {
    SDL_SetWindowFullscreen(_window, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

int Window::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return h;
}

void Window::Present() { SDL_GL_SwapWindow(_window); }

}  // namespace engine
