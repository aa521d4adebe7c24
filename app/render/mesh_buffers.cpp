// Mesh upload and instanced draws; see mesh_buffers.h.
#include "app/render/mesh_buffers.h"

#include <cstddef>
#include <cstdint>

namespace recess::render {

namespace {
// Points attributes 2 to 8 at the seven leading Vec4s of an Instance, starting `offset` bytes into
// the buffer. The mesh's vertex array and the instance buffer must both be bound. Moving the
// offset stands in for a base instance, which ES 3.0 lacks.
void set_instance_attribs(std::size_t offset) {
  const auto stride = static_cast<GLsizei>(sizeof(Instance));
  for (GLuint i = 0; i < 7; ++i) {
    glEnableVertexAttribArray(2 + i);
    glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset + i * sizeof(Vec4)));
    glVertexAttribDivisor(2 + i, 1);
  }
}
}  // namespace

MeshBuffers::~MeshBuffers() {
  for (auto& m : meshes_) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
  }
  if (instance_vbo_) glDeleteBuffers(1, &instance_vbo_);
}

void MeshBuffers::init() {
  glGenBuffers(1, &instance_vbo_);
  for (int i = 0; i < kMeshSlots; ++i) {
    // A slot is primitive * kDetailLevels + level: slot 7 is primitive 1 at level 2.
    const MeshData data = build_mesh(static_cast<Primitive>(i / kDetailLevels), i % kDetailLevels);
    MeshGpu& m = meshes_[static_cast<std::size_t>(i)];
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glGenBuffers(1, &m.ibo);
    // The index buffer binding is stored in the bound vertex array, so draw need not bind it
    // again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    m.count = static_cast<GLsizei>(data.indices.size());
    // Without this switch the instance attributes would read from the mesh's own vertices. The
    // buffer has no storage yet; only its name and offsets are recorded.
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    set_instance_attribs(0);
  }
  glBindVertexArray(0);
}

// Slots absent from `order` are not drawn. Both loops must walk the same sequence, since the
// second finds each list by adding up the sizes before it.
void MeshBuffers::draw(const SlotLists& lists, const std::vector<int>* order) {
  const int n = order ? static_cast<int>(order->size()) : kMeshSlots;
  const auto slot = [&](int k) { return static_cast<std::size_t>(order ? (*order)[static_cast<std::size_t>(k)] : k); };
  // One upload for the whole pass: a partial update of a buffer that earlier draws still read
  // makes ANGLE (the browser's WebGL) stage it and break the render pass it is in, which on a
  // CPU rasterizer writes out and reads back the whole target, once per mesh slot.
  staging_.clear();
  for (int k = 0; k < n; ++k) {
    const auto& list = lists[slot(k)];
    staging_.insert(staging_.end(), list.begin(), list.end());
  }
  if (staging_.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  // Respecifying the whole store lets earlier draws finish with the old contents.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size() * sizeof(Instance)), staging_.data(),
               GL_STREAM_DRAW);
  // Byte position of the current list in the upload: after a list of 3 instances, the next starts
  // at 3 * sizeof(Instance).
  std::size_t offset = 0;
  for (int k = 0; k < n; ++k) {
    const auto i = slot(k);
    const auto& list = lists[i];
    if (list.empty()) continue;
    const MeshGpu& m = meshes_[i];
    // Attribute pointers are written into the bound vertex array, so it comes first; the
    // GL_ARRAY_BUFFER binding is not part of it and survives the change.
    glBindVertexArray(m.vao);
    set_instance_attribs(offset);
    glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(list.size()));
    offset += list.size() * sizeof(Instance);
  }
  // Keeps a later index buffer binding from altering the last mesh's vertex array.
  glBindVertexArray(0);
}

}  // namespace recess::render
