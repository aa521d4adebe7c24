// The one GL include of the renderer: libepoxy's loader on the desktop, the OpenGL ES 3.0 header
// in the browser (WebGL2). Everything drawn stays inside the ES 3.0 subset of GL 3.3 core.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
