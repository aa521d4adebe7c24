// The page's WebGL2 context on the canvas: made with the game's attributes, named (the GPU or
// the CPU rasterizer behind it), and watched for loss. Mobile browsers drop a background tab's
// context, or any when memory runs low; the page then says it will rebuild, so that the browser
// restores the context at all, and hands the loss and the return to the game. A restored context
// holds nothing of the old one: every buffer, texture, shader and target must be made again.
// Depends on emscripten's html5.h; main thread only.
#pragma once

#include <emscripten/html5.h>

#include <functional>
#include <string>

namespace recess::web {

class PageContext {
 public:
  PageContext() = default;
  PageContext(const PageContext&) = delete;
  PageContext& operator=(const PageContext&) = delete;

  // Makes the context current on the canvas (a CSS selector); false without WebGL2.
  bool create(const char* canvas);
  // From now on `lost` runs when the browser drops the context and `restored` when it is back
  // (current again, its extensions enabled anew).
  void watch(std::function<void()> lost, std::function<void()> restored);
  bool lost() const { return lost_; }
  // The unmasked renderer name ("ANGLE (... SwiftShader ...)"), which browsers hide behind a
  // generic "WebKit WebGL" unless asked through the debug extension.
  static std::string renderer_name();

 private:
  static EM_BOOL on_lost(int type, const void* reserved, void* self);
  static EM_BOOL on_restored(int type, const void* reserved, void* self);

  std::string canvas_;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle_ = 0;
  bool lost_ = false;
  std::function<void()> on_lost_, on_restored_;
};

}  // namespace recess::web
