// Reading the framebuffer back into a PNG; see screenshot.h.
#include "app/client/screenshot.h"

#include "app/render/gl.h"

#include "engine/core/log.h"

#include <stb/stb_image_write.h>

#include <vector>

namespace recess::app {

bool write_screenshot(const std::string& file, int w, int h) {
  std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL rows run bottom-up, PNG rows top-down; and the window has no use for alpha.
  std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c)
        rgb[(static_cast<std::size_t>(y) * w + x) * 3 + c] =
            pixels[(static_cast<std::size_t>(h - 1 - y) * w + x) * 4 + c];
  if (!stbi_write_png(file.c_str(), w, h, 3, rgb.data(), w * 3)) {
    log::error("screenshot: cannot write " + file);
    return false;
  }
  log::info("screenshot: wrote " + file);
  return true;
}

}  // namespace recess::app
