// Writes what the current GL context's default framebuffer shows (w x h) as an RGB PNG.
// Depends on GL (through app/render/gl.h) and stb_image_write.
#pragma once

#include <string>

namespace recess::app {

bool write_screenshot(const std::string& file, int w, int h);

}  // namespace recess::app
