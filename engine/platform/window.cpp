#include "engine/platform/window.h"

#include <string>

#include <SDL.h>

#include "engine/platform/platform_error.h"

namespace eng {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    InputMapper mapper;
    bool videoStarted = false;

    ~Impl() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void updateSizes() {
        int w = 0, h = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window, &w, &h);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        mapper.setSizes(w, h, dw, dh);
    }
};

Window::Window(const WindowOptions& options) : impl_(std::make_unique<Impl>()) {
    // Fingers drive the pointer too, as they do on a phone; the mouse does not
    // pretend to be a finger (the game simulates that itself).
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
#if defined(__linux__) && !defined(__ANDROID__)
    // Without X11 or Wayland there is nothing to show a window on; say so
    // before SDL's probing of each driver fills the terminal with complaints.
    if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") &&
        !SDL_getenv("SDL_VIDEODRIVER")) {
        throw PlatformError(
            "cannot open a window: no display found (without a display, run with --headless)");
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw PlatformError(std::string("cannot open a window: ") + SDL_GetError() +
                            " (without a display, run with --headless)");
    }
    impl_->videoStarted = true;
    // SDL falls back to drivers that show nothing when there is no display.
    // Playing into an invisible window would look like a hang, so take them
    // only when they were asked for by name (tests do, through SDL_VIDEODRIVER).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const std::string name = driver ? driver : "";
    if ((name == "offscreen" || name == "dummy") && !(asked && name == asked)) {
        throw PlatformError(
            "cannot open a window: no display found (without a display, run with --headless)");
    }

    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    auto tryContext = [&](int profile, int major, int minor) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        // The renderer draws into its own multisampled target and copies the
        // picture over, so the window needs neither depth nor samples.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        impl_->window =
            SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options.width, options.height, flags);
        if (!impl_->window) return false;
        impl_->context = SDL_GL_CreateContext(impl_->window);
        if (impl_->context) return true;
        SDL_DestroyWindow(impl_->window);
        impl_->window = nullptr;
        return false;
    };
    if (!tryContext(SDL_GL_CONTEXT_PROFILE_CORE, 3, 3) &&
        !tryContext(SDL_GL_CONTEXT_PROFILE_ES, 3, 0)) {
        throw PlatformError(std::string("cannot create an OpenGL 3.3 or OpenGL ES 3.0 context: ") +
                            SDL_GetError());
    }
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
    if (options.vsync) SDL_GL_SetSwapInterval(1);
    impl_->updateSizes();
}

Window::~Window() = default;

bool Window::pollEvents(Input& input) {
    bool open = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            open = false;
        } else if (event.type == SDL_WINDOWEVENT) {
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) impl_->updateSizes();
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) impl_->mapper.cancelAll(input);
        } else {
            impl_->mapper.handle(event, input);
        }
    }
    impl_->updateSizes();
    return open;
}

int Window::width() const {
    int w = 0;
    SDL_GetWindowSize(impl_->window, &w, nullptr);
    return w;
}

int Window::height() const {
    int h = 0;
    SDL_GetWindowSize(impl_->window, nullptr, &h);
    return h;
}

int Window::drawableWidth() const {
    int w = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, nullptr);
    return w;
}

int Window::drawableHeight() const {
    int h = 0;
    SDL_GL_GetDrawableSize(impl_->window, nullptr, &h);
    return h;
}

void Window::swap() {
    SDL_GL_SwapWindow(impl_->window);
}

}  // namespace eng
