// Reading the framebuffer back into a PNG; see screenshot.h.
#include "app/desktop/screenshot.h"

#include "app/render/gl.h"

#include "engine/core/excerpt.h"
#include "engine/core/file_io.h"
#include "engine/core/log.h"

#include <stb/stb_image_write.h>

#include <sys/stat.h>

#include <charconv>
#include <system_error>
#include <vector>

namespace recess::app {

namespace {

// The framebuffer as PNG bytes (empty if encoding failed).
std::string framebuffer_png(int w, int h) {
  // The sizes are widened before multiplying, so the product is not worked out in int: four bytes
  // a pixel here, three below.
  std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  // Rows must lie w * 4 bytes apart with no padding, as the index arithmetic below assumes. The
  // setting stays in the GL context afterwards.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL rows run bottom-up, PNG rows top-down; and the window has no use for alpha.
  std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
  // Row y of the picture comes from row h - 1 - y of the framebuffer: with h = 4, row 0 is read
  // from row 3. The fourth byte of each pixel is skipped.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c)
        rgb[(static_cast<std::size_t>(y) * w + x) * 3 + c] =
            pixels[(static_cast<std::size_t>(h - 1 - y) * w + x) * 4 + c];
  std::string png;
  // The encoder hands its bytes to the callback, which appends them to `png`. If it fails before
  // that, the string stays empty, and that is what both callers test.
  stbi_write_png_to_func(
      [](void* out, void* data, int size) { static_cast<std::string*>(out)->append(static_cast<char*>(data), size); },
      &png, w, h, 3, rgb.data(), w * 3);
  return png;
}

// The number N of a name "recess-N.png", or 0.
unsigned long shot_number(const std::string& name) {
  constexpr std::string_view prefix = "recess-", suffix = ".png";
  // The size test comes first: it asks for at least one character between prefix and suffix (7 + 4
  // characters, so "recess-.png" is out) and keeps the suffix offset from going below zero.
  if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return 0;
  unsigned long n = 0;
  const char* first = name.data() + prefix.size();
  const char* last = name.data() + name.size() - suffix.size();
  const auto [end, ec] = std::from_chars(first, last, n);
  // The whole middle has to be digits that fit: "recess-12.png" gives 12, while "recess-12b.png"
  // stops early and a number too large sets `ec`, so both give 0.
  return ec == std::errc() && end == last ? n : 0;
}

}  // namespace

bool write_screenshot(const std::string& file, int w, int h) {
  const std::string png = framebuffer_png(w, h);
  if (png.empty()) {
    log::error("screenshot: the picture for " + quoted_path(file) + " could not be encoded");
    return false;
  }
  struct stat st {};
  // Only something that exists and is neither a regular file nor a directory is written in place.
  // A missing name, or one stat cannot look at, goes to the atomic writer. stat follows links, so
  // a link to a FIFO counts as the FIFO.
  if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    std::string problem;
    if (!files::write_into_existing(file, png, &problem)) {
      log::error("screenshot: couldn't write " + quoted_path(file) + ": " + problem);
      return false;
    }
  } else if (!write_file_atomically(file, png)) {
    return false;  // the writer has logged why
  }
  log::info("screenshot: wrote " + quoted_path(file));
  return true;
}

std::optional<std::filesystem::path> write_numbered_screenshot(const std::filesystem::path& folder,
                                                               const output_paths::Reserved& reserved, int w,
                                                               int h) {
  const std::string png = framebuffer_png(w, h);
  if (png.empty()) {
    log::error("screenshot: the picture could not be encoded");
    return std::nullopt;
  }
  return save_numbered_png(folder, reserved, png);
}

std::optional<std::filesystem::path> save_numbered_png(const std::filesystem::path& folder,
                                                       const output_paths::Reserved& reserved, const std::string& png) {
  unsigned long highest = 0;
  std::error_code ec;
  // Names of another shape count as 0, so a folder without shots starts at 1; with shots 3 and 7
  // the next is 8, and gaps are not filled. An error ends the scan without throwing and keeps the
  // highest number found so far.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    highest = std::max(highest, shot_number(it->path().filename().string()));
  std::string problem = "no free name";
  // The limit bounds the search when name after name is refused or taken; if all are refused,
  // `problem` still reads "no free name".
  for (unsigned long n = highest + 1; n <= highest + 1000; ++n) {
    const auto file = folder / ("recess-" + std::to_string(n) + ".png");
    if (output_paths::refusal("F12", file.string(), reserved)) continue;
    // Tells a name already in use, which moves on to the next number, from other failures, which
    // end the loop with their reason in `problem`.
    bool taken = false;
    if (files::create_new_file(file, png, &problem, &taken)) {
      log::info("screenshot: wrote " + quoted_path(file.string()));
      return file;
    }
    // Another instance took the name first: the next one.
    if (!taken) break;
  }
  log::error("screenshot: couldn't write recess-N.png in " + quoted_path(folder.string()) + ": " + problem);
  return std::nullopt;
}

}  // namespace recess::app
