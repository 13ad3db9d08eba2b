#pragma once

// The one place that chooses the GL headers: libepoxy's loader on the desktop,
// where desktop GL and GLES both occur; the browser's WebGL 2, which is
// GLES 3.0, linked directly in the web build.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
