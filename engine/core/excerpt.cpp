#include "engine/core/excerpt.h"

namespace recess {

namespace {

// Length of the well-formed UTF-8 sequence of two or more bytes starting at `i`, or 0.
std::size_t utf8_sequence(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  const std::size_t n = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) return 0;
  const auto c1 = static_cast<unsigned char>(s[i + 1]);
  // Overlong forms, surrogates and code points past U+10FFFF.
  if ((c == 0xe0 && c1 < 0xa0) || (c == 0xed && c1 > 0x9f) || (c == 0xf0 && c1 < 0x90) || (c == 0xf4 && c1 > 0x8f))
    return 0;
  return n;
}

// Escapes at most `max` bytes of `text` from `from` on into `out`, stopping before a character
// the bound would cut; returns where it stopped.
std::size_t escape(std::string_view text, std::size_t from, std::size_t max, std::string& out) {
  static const char* hex = "0123456789abcdef";
  std::size_t i = from;
  while (i < text.size() && i - from < max) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7f && c != '\\' && c != '\'') {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // Readable text in other scripts ("冲!") stays as it is.
    if (const std::size_t n = utf8_sequence(text, i); n > 0 && i + n - from <= max) {
      out.append(text.substr(i, n));
      i += n;
      continue;
    }
    if (c >= 0x80 && utf8_sequence(text, i) > 0) break;  // a character cut by the bound
    out += "\\x";
    out += hex[c >> 4];
    out += hex[c & 15];
    ++i;
  }
  return i;
}

}  // namespace

std::string quoted_excerpt(std::string_view text, std::size_t max) {
  std::string out = "'";
  const std::size_t end = escape(text, 0, max, out);
  out += '\'';
  if (end < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

std::string quoted_path(std::string_view path, std::size_t max) {
  if (path.size() <= max) return quoted_excerpt(path, max);
  // Start on a character boundary: skip the continuation bytes of one the cut falls inside.
  std::size_t from = path.size() - max;
  while (from < path.size() && (static_cast<unsigned char>(path[from]) & 0xc0) == 0x80) ++from;
  std::string out = "'...";
  escape(path, from, max, out);
  return out + "' (" + std::to_string(path.size()) + " bytes)";
}

}  // namespace recess
