// Writes what the current GL context's default framebuffer shows (w x h) as an RGB PNG.
// Depends on GL (through app/render/gl.h) and stb_image_write.
#pragma once

#include "engine/services/output_paths.h"

#include <filesystem>
#include <optional>
#include <string>

namespace recess::app {

// The --screenshot the player named: written atomically over a regular file there (a failed write
// leaves the old one), or into a device or FIFO named so (/dev/stdout). False, with one line in
// the log, when it cannot be written whole.
bool write_screenshot(const std::string& file, int w, int h);

// F12: "recess-N.png" in `folder`, N one past the highest number there, created exclusively: never
// over an earlier shot, never through a link planted at the name. A name the output rule refuses
// is skipped. The path written, or nothing (with one line in the log).
std::optional<std::filesystem::path> write_numbered_screenshot(const std::filesystem::path& folder,
                                                               const output_paths::Reserved& reserved, int w,
                                                               int h);
// The same for PNG bytes already made.
std::optional<std::filesystem::path> save_numbered_png(const std::filesystem::path& folder,
                                                       const output_paths::Reserved& reserved, const std::string& png);

}  // namespace recess::app
