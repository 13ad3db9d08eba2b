#pragma once

#include <memory>
#include <string>

#include "engine/core/input.h"
#include "engine/platform/input_mapper.h"

namespace eng {

struct WindowOptions {
    std::string title = "Stepstone";
    int width = 540;  // window points; portrait by default
    int height = 960;
    bool vsync = true;
};

// An SDL window with an OpenGL 3.3 core context (OpenGL ES 3.0 where core
// profiles are missing), resizable and high-DPI aware. The context is current
// on the calling thread for the window's whole life.
class Window {
  public:
    // Throws PlatformError when there is no display or no suitable context.
    explicit Window(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Moves SDL's pending events into `input`. False once the window was
    // asked to close.
    bool pollEvents(Input& input);

    int width() const;  // points
    int height() const;
    int drawableWidth() const;  // pixels
    int drawableHeight() const;
    void swap();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
