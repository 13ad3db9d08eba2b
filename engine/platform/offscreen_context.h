#pragma once

#include <memory>
#include <string>

namespace eng {

// An OpenGL context without a display or a window: EGL on Mesa's surfaceless
// platform (llvmpipe when there is no GPU). Drawing goes to framebuffer
// objects; there is no default framebuffer.
class OffscreenContext {
  public:
    // Desktop OpenGL 3.3 core, or OpenGL ES 3.0 as phones and browsers have it.
    enum class Api { DesktopCore, Es3 };

    // Throws PlatformError with the reason when EGL or the context cannot be had.
    explicit OffscreenContext(Api api = Api::DesktopCore);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    void makeCurrent() const;
    // "llvmpipe (LLVM 15.0.6, 256 bits) | 4.5 (Core Profile) Mesa 22.3.6", for logs.
    std::string description() const;

    // Why a context cannot be had here, or empty when one can; tests use it to
    // skip with a reason instead of failing.
    static std::string unavailableReason(Api api = Api::DesktopCore);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
