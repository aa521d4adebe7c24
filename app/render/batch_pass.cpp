// The batch's program and buffer; see batch_pass.h.
#include "app/render/batch_pass.h"

#include "app/render/shader.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>
#include <string>

namespace recess::render {

// Ids that init never filled are still 0 and are skipped, so a failed init tears down cleanly; the
// GL context must still be current.
BatchPass::~BatchPass() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (white_) glDeleteTextures(1, &white_);
  for (const Program& p : programs_)
    if (p.id) glDeleteProgram(p.id);
}

bool BatchPass::init() {
  for (int v = 0; v < kVariants; ++v) {
    Program& p = programs_[static_cast<std::size_t>(v)];
    // The enum value selects the shader's code path: kRounded compiles with "#define SHAPES 2", so
    // the Variant numbers and batch.frag must change together.
    p.id = make_program("batch.vert", "batch.frag", "batch", "#define SHAPES " + std::to_string(v) + "\n");
    if (!p.id) return false;
    p.transform = glGetUniformLocation(p.id, "u_transform");
    p.font = glGetUniformLocation(p.id, "u_font");
  }
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const auto bs = static_cast<GLsizei>(sizeof(BatchVertex));
  // With a buffer bound, GL reads the pointer argument as a byte offset into it. The vertex array
  // remembers vbo_, so draw can refill the buffer without repeating this setup.
  const auto attrib = [&](GLuint i, GLint n, std::size_t offset) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, n, GL_FLOAT, GL_FALSE, bs, reinterpret_cast<const void*>(offset));
  };
  attrib(0, 3, offsetof(BatchVertex, position));
  attrib(1, 2, offsetof(BatchVertex, uv));
  attrib(2, 2, offsetof(BatchVertex, local));
  attrib(3, 4, offsetof(BatchVertex, color));
  attrib(4, 4, offsetof(BatchVertex, params));
  glBindVertexArray(0);

  // Glyphs sample the atlas; everything else samples a white texel bound in its place.
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  const unsigned char white = 255;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &white);
  // Only level 0 exists, and the default mipmapped filter would leave the texture incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return true;
}

// Adding 0.5 before the cast rounds to the nearest integer, so 1.9999 still reads as 2. A non-zero
// fill goes to kShapes whatever the kind: a Ring without fill gives kDiscs, with fill 1 kShapes.
BatchPass::Variant BatchPass::variant_for(const BatchVertex& v) {
  const int kind = static_cast<int>(v.params.x + 0.5f);
  const int fill = static_cast<int>(v.params.y + 0.5f);
  if (fill != 0) return kShapes;
  if (kind == static_cast<int>(BatchKind::Rect)) return kPlain;
  if (kind == static_cast<int>(BatchKind::Text)) return kGlyphs;
  if (kind == static_cast<int>(BatchKind::Rounded)) return kRounded;
  if (kind == static_cast<int>(BatchKind::Circle) || kind == static_cast<int>(BatchKind::Ring)) return kDiscs;
  return kShapes;
}

// Depth mask, culling, blending and the program stay as set here, and the blend function is the
// caller's.
void BatchPass::draw(Batch& batch, const Mat4& transform, bool depth_test, FontAtlas& font) {
  if (batch.empty()) return;
  // Glyphs rasterized while the batch was laid out must reach the texture before their quads are
  // drawn.
  font.flush();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, font.ready() ? font.texture() : white_);
  if (depth_test) glEnable(GL_DEPTH_TEST); else glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.vertices.size() * sizeof(BatchVertex)),
               batch.vertices.data(), GL_STREAM_DRAW);
  // Quads are six vertices each; a run keeps the batch's order, so blending stays as drawn.
  constexpr std::size_t kQuad = 6;
  const std::size_t n = batch.vertices.size();
  std::size_t start = 0;
  while (start < n) {
    // Only the first vertex of each quad is examined. Two rectangles then a glyph draw as vertices
    // 0 to 12 and 12 to 18.
    const Variant v = variant_for(batch.vertices[start]);
    std::size_t end = start + kQuad;
    while (end < n && variant_for(batch.vertices[end]) == v) end += kQuad;
    // A vertex count that is not a multiple of six would otherwise push the last run past the
    // buffer.
    end = std::min(end, n);
    const Program& p = programs_[static_cast<std::size_t>(v)];
    glUseProgram(p.id);
    glUniformMatrix4fv(p.transform, 1, GL_FALSE, glm::value_ptr(transform));
    glUniform1i(p.font, 0);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(start), static_cast<GLsizei>(end - start));
    start = end;
  }
  glBindVertexArray(0);
  batch.clear();
}

}  // namespace recess::render
