/*
 * Creates the page's WebGL2 context and tells the game of its loss and return. `create` comes
 * first, since `watch` registers on the selector it stored. The browser's events then reach the
 * static handlers, which find the object through the user pointer, update `lost_` and call the
 * game's functions.
 */
#include "app/web/page_context.h"

#include <emscripten.h>

namespace recess::web {

namespace {
// clang-format off
EM_JS(void, recess_js_gl_renderer, (char* out, int size), {
  const gl = Module.canvas.getContext("webgl2");
  let name = "";
  if (gl) {
    const info = gl.getExtension("WEBGL_debug_renderer_info");
    // Without the extension the plain RENDERER is asked, and a null answer becomes an empty
    // string.
    name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER) || "");
  }
  stringToUTF8(name, out, size);
});
// Emscripten enables a context's extensions once; a restored context starts with none.
EM_JS(void, recess_js_context_restored, (int handle), {
  const c = GL.contexts[handle];
  if (c) { c.initExtensionsDone = false; GL.initExtensions(c); }
});
// clang-format on
}  // namespace

bool PageContext::create(const char* canvas) {
  canvas_ = canvas;
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_TRUE;
  attrs.stencil = EM_FALSE;
  attrs.antialias = EM_FALSE;
  attrs.premultipliedAlpha = EM_FALSE;
  attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  handle_ = emscripten_webgl_create_context(canvas, &attrs);
  if (handle_ <= 0) return false;
  emscripten_webgl_make_context_current(handle_);
  return true;
}

void PageContext::watch(std::function<void()> lost, std::function<void()> restored) {
  on_lost_ = std::move(lost);
  on_restored_ = std::move(restored);
  // The browser side keeps `this` for the handlers, so the object must outlive the registration.
  emscripten_set_webglcontextlost_callback(canvas_.c_str(), this, EM_TRUE, on_lost);
  emscripten_set_webglcontextrestored_callback(canvas_.c_str(), this, EM_TRUE, on_restored);
}

std::string PageContext::renderer_name() {
  // A longer name is cut to fit: stringToUTF8 writes at most `size` bytes, the terminating zero
  // included.
  char name[256] = {0};
  recess_js_gl_renderer(name, sizeof name);
  return name;
}

// Taking the event (EM_TRUE: its default prevented) is what tells the browser to restore.
EM_BOOL PageContext::on_lost(int, const void*, void* user) {
  auto* self = static_cast<PageContext*>(user);
  self->lost_ = true;
  if (self->on_lost_) self->on_lost_();
  return EM_TRUE;
}

EM_BOOL PageContext::on_restored(int, const void*, void* user) {
  auto* self = static_cast<PageContext*>(user);
  emscripten_webgl_make_context_current(self->handle_);
  recess_js_context_restored(self->handle_);
  self->lost_ = false;
  // The game's function runs last, so it finds the context current, its extensions enabled and
  // `lost()` false.
  if (self->on_restored_) self->on_restored_();
  return EM_TRUE;
}

}  // namespace recess::web
