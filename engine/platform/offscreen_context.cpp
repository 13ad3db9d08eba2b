/*
 * Brings up an OpenGL context on EGL's surfaceless platform in a fixed order: display, API,
 * config, context, then making it current. Each step needs the one before it, and a failing step
 * throws a PlatformError that carries the shared prefix and, after the first check, the EGL error
 * code. Later GL calls go to whichever context is current on the thread, so code that holds
 * several calls makeCurrent before drawing. The availability probe runs the same constructor and
 * turns its exception into text.
 */
#include "engine/platform/offscreen_context.h"

#include <cstdio>

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include "engine/platform/platform_error.h"

namespace eng {

namespace {

// Call this straight after the failing EGL call: eglGetError returns the status of the latest call
// on this thread and resets it. An error of 0x3003 is printed as "(EGL error 0x3003)".
std::string eglErrorText(const char* what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
    return std::string(what) + " (EGL error " + code + ")";
}

}  // namespace

struct OffscreenContext::Impl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
};

OffscreenContext::OffscreenContext(Api api) : impl_(std::make_unique<Impl>()) {
    const bool es = api == Api::Es3;
    const std::string prefix = "offscreen rendering is unavailable: ";
    // Passing EGL_NO_DISPLAY asks about the client extensions, which can be queried before a
    // display exists.
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
        throw PlatformError(prefix +
                            "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless; "
                            "install libegl-mesa0)");
    }
    impl_->display =
        eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (impl_->display == EGL_NO_DISPLAY)
        throw PlatformError(prefix + eglErrorText("no surfaceless display"));
    EGLint major = 0, minor = 0;
    if (!eglInitialize(impl_->display, &major, &minor)) {
        impl_->display = EGL_NO_DISPLAY;  // nothing to release
        throw PlatformError(prefix + eglErrorText("the surfaceless display does not initialise"));
    }
    // The bound API is per-thread state that decides which kind of context eglCreateContext makes,
    // so it has to be set before that call.
    if (!eglBindAPI(es ? EGL_OPENGL_ES_API : EGL_OPENGL_API)) {
        throw PlatformError(prefix + eglErrorText(es ? "EGL cannot bind OpenGL ES"
                                                     : "EGL cannot bind desktop OpenGL"));
    }
    // A surface type of 0 asks for no surface support. Leaving it out would apply EGL's default,
    // the window bit, and could filter out configs that suit a context without surfaces.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE,
                                       es ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    eglChooseConfig(impl_->display, configAttributes, &config, 1, &configs);
    const EGLint coreAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                     3,
                                     EGL_CONTEXT_MINOR_VERSION,
                                     3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                     EGL_NONE};
    const EGLint esAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                   EGL_NONE};
    const EGLint* contextAttributes = es ? esAttributes : coreAttributes;
    // When no config matched, the context is created without one, which works where EGL supports
    // configless contexts; otherwise the check below reports it.
    impl_->context = eglCreateContext(impl_->display, configs > 0 ? config : EGL_NO_CONFIG_KHR,
                                      EGL_NO_CONTEXT, contextAttributes);
    if (impl_->context == EGL_NO_CONTEXT) {
        throw PlatformError(
            prefix + eglErrorText(es ? "no OpenGL ES 3.0 context" : "no OpenGL 3.3 core context"));
    }
    if (!eglMakeCurrent(impl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, impl_->context)) {
        // The text is built before the cleanup because eglDestroyContext would replace the error
        // code. The context is destroyed by hand because a constructor that throws never runs its
        // own destructor.
        const std::string reason =
            eglErrorText("the context cannot be made current without a surface");
        eglDestroyContext(impl_->display, impl_->context);
        impl_->context = EGL_NO_CONTEXT;
        throw PlatformError(prefix + reason);
    }
}

// The display is left initialised: EGL hands every context of the process the
// same one, so terminating it here would pull it from under the others.
OffscreenContext::~OffscreenContext() {
    if (impl_->display == EGL_NO_DISPLAY) return;
    // EGL puts off destroying a context while it is current, so it is released first. Another
    // context that is current on this thread stays untouched.
    if (eglGetCurrentContext() == impl_->context) {
        eglMakeCurrent(impl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    if (impl_->context != EGL_NO_CONTEXT) eglDestroyContext(impl_->display, impl_->context);
}

void OffscreenContext::makeCurrent() const {
    eglMakeCurrent(impl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, impl_->context);
}

// Describes the context that is current, so this one must be current for the answer to be its own.
// Without a current context glGetString gives null, which shows as "?".
std::string OffscreenContext::description() const {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(renderer ? renderer : "?") + " | " + (version ? version : "?");
}

std::string OffscreenContext::unavailableReason(Api api) {
    try {
        // The probe creates a full context and destroys it on return. It becomes current meanwhile
        // and leaves none current afterwards, so a caller with its own context has to make that
        // current again.
        OffscreenContext probe(api);
        return {};
    } catch (const PlatformError& e) {
        return e.what();
    }
}

}  // namespace eng
